// What a playing promotion video costs the frame loop: per shown frame, the
// main thread's polls of the player (taking the worker's finished frame into
// the texture) plus the texture upload, measured until the frame is on the
// GPU. Decoding runs on the player's worker and is not on this clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/render/Gl.h"
#include "engine/render/RenderApp.h"
#include "platform/desktop/media/FfmpegVideoPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_VideoFrameMainThread(benchmark::State& state) {
  const std::string file = std::filesystem::absolute(PROMO_SAMPLE_DIR "/media/towerblast.mp4").string();
  eng::RenderApp app;
  if (!app.Open(eng::RenderMode::Offscreen, 64, 64)) {
    state.SkipWithError("no GL ES 3 context");
    return;
  }
  platform::FfmpegVideoPlayerFactory factory;
  auto player = factory.Create();
  player->Prepare("file:///" + file);
  while (!player->IsPrepared() && player->Error().empty()) {
    player->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!player->IsPrepared()) {
    state.SkipWithError(player->Error().c_str());
    return;
  }
  player->Play();
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const auto image = player->Texture();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width(), image->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, image->data());
  double worst = 0;
  for (auto _ : state) {
    double spent = 0;
    for (;;) {
      const auto t0 = Clock::now();
      const bool fresh = player->Update();
      if (fresh) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->width(), image->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        image->data());
        glFinish();
      }
      spent += std::chrono::duration<double>(Clock::now() - t0).count();
      if (fresh) break;
      // The rest of a frame: the worker runs meanwhile.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    worst = std::max(worst, spent);
    state.SetIterationTime(spent);
  }
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["width"] = image->width();
  state.counters["height"] = image->height();
  glDeleteTextures(1, &tex);
}
BENCHMARK(BM_VideoFrameMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(150);

}  // namespace

BENCHMARK_MAIN();
