// The mixer's cost per device buffer (1024 frames, what the audio thread
// renders every 23 ms) with music plus a busy battle's worth of one-shots,
// and the start-up cost of synthesizing every clip.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "game/content/recipes/GameSounds.h"

namespace {

void BM_MixBuffer(benchmark::State& state) {
  const int oneShots = static_cast<int>(state.range(0));
  eng::Engine engine;
  eng::AudioSystem::Settings s;
  s.advanceWithoutDevice = false;
  eng::AudioSystem audio(engine, s);
  auto* music = eng::NewObject("Music")->AddComponent<eng::AudioSource>();
  music->SetClip(game::content::GameSounds::Make(game::content::GameSound::BattleMusic1));
  music->SetLoop(true);
  music->SetVolume(0.8f);
  music->Play();
  auto* fx = eng::NewObject("Fx")->AddComponent<eng::AudioSource>();
  fx->SetPitch(1.1f);  // off-rate reads, the expensive path
  auto explosion = game::content::GameSounds::Make(game::content::GameSound::BuildingCollapse);
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    state.PauseTiming();
    while (audio.mixer().activeVoices() < oneShots + 1) fx->PlayOneShot(explosion, 0.5f);
    state.ResumeTiming();
    audio.mixer().Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBuffer)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_SynthesizeAllClips(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < game::content::GameSounds::kCount; ++i)
      benchmark::DoNotOptimize(game::content::GameSounds::Generate(static_cast<game::content::GameSound>(i)));
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
