// One frame of a busy scene: 1,000 components with Update, 100 running
// routines (half waiting a frame, half waiting game seconds) and 200 tweens
// looping forever. Reports the time per frame and, through the replaced
// global operator new below, the heap allocations per frame once the scene
// is in its steady state (allocs_per_frame; the target is 0).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace {

class Spinner : public eng::Component {
  ENG_COMPONENT(Spinner)
 public:
  void Update() override {
    angle += 90.f * eng::Time::deltaTime();
    if (angle > 360.f) angle -= 360.f;
  }
  float angle = 0.f;
};

eng::Routine EveryFrame(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await eng::NextFrame();
  }
}

eng::Routine EveryTenthSecond(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await eng::WaitForSeconds(0.1f);
  }
}

class Ticker : public eng::Component {
  ENG_COMPONENT(Ticker)
 public:
  void Start() override { StartCoroutine(waitSeconds ? EveryTenthSecond(&ticks) : EveryFrame(&ticks)); }
  bool waitSeconds = false;
  int ticks = 0;
};

void BM_BusySceneFrame(benchmark::State& state) {
  eng::Engine engine;
  eng::TweenManager tweens(engine, 512);
  float values[100] = {};
  for (int i = 0; i < 1000; ++i) {
    eng::GameObject* go = engine.NewObject("spinner");
    go->AddComponent<Spinner>();
    if (i < 100) go->AddComponent<Ticker>()->waitSeconds = i % 2 == 1;
    if (i < 100) {
      eng::Tween::Move(&go->transform(), {0.f, 1.f + i % 7, 0.f}, 0.5f + 0.01f * i)
          .SetLoops(-1, eng::LoopType::Yoyo)
          .SetEase(eng::Ease::InOutSine);
    } else if (i < 200) {
      float* v = &values[i - 100];
      eng::Tween::Float(0.f, 1.f, 0.3f + 0.01f * (i - 100), [v](float x) { *v = x; })
          .SetLoops(-1, eng::LoopType::Restart)
          .OnStepComplete([v] { *v = 0.f; });
    }
  }
  engine.RunFrames(120);  // starts, first waits, tweens running
  if (engine.runningRoutines() != 100 || eng::Tween::PlayingCount() != 200) {
    state.SkipWithError("scene did not reach its steady state");
    return;
  }
  long long before = bench::Allocations();
  for (auto _ : state) engine.Frame();
  long long allocs = bench::Allocations() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.counters["setup_allocs"] = static_cast<double>(before);  // shows the counter is live
  state.counters["components"] = static_cast<double>(engine.liveComponents());
  state.counters["routines"] = static_cast<double>(engine.runningRoutines());
  state.counters["tweens"] = eng::Tween::PlayingCount();
  benchmark::DoNotOptimize(values);
}
BENCHMARK(BM_BusySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  eng::Log::SetEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
