// Offscreen frame of a level-sized scene at 720 x 1280: CPU time to submit a
// frame, the time including the software GPU, draw calls, triangles and heap
// allocations per steady frame (counted by a replaced operator new).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocCounter.h"
#include "LevelScene.h"
#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderApp.h"

namespace {

struct Fixture {
  eng::Engine engine;
  eng::RenderApp app;
  bench::LevelScene scene;
  bool ok = false;

  Fixture() {
    eng::Log::SetEnabled(false);
    engine.SetBuildList({{"level", [](eng::Scene&) { return true; }}});
    engine.LoadSceneImmediate(0);
    if (!app.Open(eng::RenderMode::Offscreen, 720, 1280)) return;
    scene.Build();
    scene.BuildOverlay(app.width(), app.height());
    app.renderer()->AddOverlay(&scene.overlay);
    // Warm up: uploads, glyphs, particle pools, list capacities.
    for (int i = 0; i < 30; ++i) Step();
    ok = true;
  }
  void Step() {
    scene.Tick();
    engine.Frame();
    app.renderer()->RenderFrame();
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void Report(benchmark::State& state, Fixture& f) {
  const eng::RenderStats& s = f.app.renderer()->stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["instances"] = s.instances;
  state.counters["overlay_quads"] = s.overlayQuads;
  state.counters["prepare_ms"] = s.prepareMs;  // our CPU share of the last frame
}

// CPU time of collecting, sorting and submitting one frame (GL commands are
// queued; the software rasteriser runs behind).
void BM_RenderSubmit(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.ok) {
    state.SkipWithError("no GL ES 3 context");
    return;
  }
  long long allocs = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.scene.Tick();
    f.engine.Frame();  // simulation (particles) outside the measured part
    glFinish();
    state.ResumeTiming();
    const long long before = bench::Allocations();
    f.app.renderer()->RenderFrame();
    allocs += bench::Allocations() - before;
    ++frames;
  }
  Report(state, f);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_RenderSubmit)->Unit(benchmark::kMillisecond);

// Whole frame: simulation, submission and the software rasteriser finishing.
void BM_RenderFrameFinished(benchmark::State& state) {
  Fixture& f = Get();
  if (!f.ok) {
    state.SkipWithError("no GL ES 3 context");
    return;
  }
  long long allocs = 0, frames = 0;
  for (auto _ : state) {
    const long long before = bench::Allocations();
    f.Step();
    glFinish();
    allocs += bench::Allocations() - before;
    ++frames;
  }
  Report(state, f);
  state.counters["allocs_per_frame_with_engine"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_RenderFrameFinished)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
