// Offscreen frames at 720 x 1280. The game's own: level 20 (the busiest) and
// level 18 (the busiest beach level), each at a fixed moment of play (seed 1,
// three seconds after the level starts: monsters walking in, hostages with
// their moods, the HUD over it), and level 20 at 14 s, its busiest moment
// (two buildings broken into bricks, monsters close). And a synthetic scene
// of primitives kept for comparison with older figures. Each frame is drawn again and again
// as it stands, so every iteration measures the same frame.
//
// The time is the CPU's to collect, sort and submit a frame (finish 0: GL
// commands are queued while the software rasteriser runs behind), or the
// frame until the rasteriser is done (finish 1). Counters per frame: draw
// calls, triangles,
// mesh instances, culled meshes, overlay quads, our own CPU share
// (prepare_ms) and heap allocations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "AllocCounter.h"
#include "GameFrame.h"
#include "LevelScene.h"
#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderApp.h"

namespace {

void Report(benchmark::State& state, const eng::RenderStats& s) {
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["instances"] = s.instances;
  state.counters["culled"] = s.culled;
  state.counters["overlay_quads"] = s.overlayQuads;
  state.counters["prepare_ms"] = s.prepareMs;  // our CPU share of the last frame
}

// Times `draw` once per iteration; with `finish`, until the rasteriser is
// done, otherwise the submission alone (the previous frame finished first).
template <typename Draw>
void Measure(benchmark::State& state, bool finish, Draw&& draw) {
  long long allocs = 0, frames = 0;
  for (auto _ : state) {
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    const long long before = bench::Allocations();
    draw();
    allocs += bench::Allocations() - before;
    if (finish) glFinish();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    ++frames;
  }
  state.SetLabel(finish ? "submit + rasterise" : "submit");
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}

// range(0): the level; range(1): seconds of play; range(2): 1 to wait for the rasteriser.
void BM_Level(benchmark::State& state) {
  bench::GameFrame frame;
  bench::GameFrameOptions o;
  o.level = static_cast<int>(state.range(0));
  o.seconds = static_cast<float>(state.range(1));
  std::string error;
  if (!frame.Open(o, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Measure(state, state.range(2) != 0, [&] { frame.Render(); });
  Report(state, frame.stats());
}
BENCHMARK(BM_Level)
    ->ArgNames({"level", "s", "finish"})
    ->Args({20, 3, 0})
    ->Args({20, 3, 1})
    ->Args({20, 14, 0})
    ->Args({20, 14, 1})
    ->Args({18, 3, 0})
    ->Args({18, 3, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(60);

// The synthetic scene: 24 brick buildings, 5 monsters of primitives, 7
// hostages, particles and a HUD of about 60 quads.
void BM_Synthetic(benchmark::State& state) {
  eng::Log::SetEnabled(false);
  eng::Engine engine;
  engine.SetBuildList({{"level", [](eng::Scene&) { return true; }}});
  engine.LoadSceneImmediate(0);
  eng::RenderApp app;
  if (!app.Open(eng::RenderMode::Offscreen, 720, 1280)) {
    state.SkipWithError("no GL ES 3 context");
    return;
  }
  bench::LevelScene scene;
  scene.Build();
  scene.BuildOverlay(app.width(), app.height());
  app.renderer()->AddOverlay(&scene.overlay);
  // Warm up: uploads, glyphs, particle pools, list capacities.
  for (int i = 0; i < 30; ++i) {
    scene.Tick();
    engine.Frame();
    app.renderer()->RenderFrame();
  }
  Measure(state, state.range(0) != 0, [&] { app.renderer()->RenderFrame(); });
  Report(state, app.renderer()->stats());
  app.renderer()->RemoveOverlay(&scene.overlay);
}
BENCHMARK(BM_Synthetic)
    ->ArgName("finish")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
