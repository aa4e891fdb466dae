// Renders a frame offscreen at 720 x 1280 and writes it to a PNG, to look at:
//   render_shot out.png [frames]                       the synthetic scene
//   render_shot out.png --level N [--seconds S] [--seed K]
//                                                      the game, S seconds into level N (0: the lobby)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GameFrame.h"
#include "LevelScene.h"
#include "engine/render/RenderApp.h"

namespace {

void PrintStats(const eng::RenderStats& s) {
  std::printf("draw calls %d, triangles %lld, instances %d, culled %d, overlay quads %d\n", s.drawCalls, s.triangles,
              s.instances, s.culled, s.overlayQuads);
}

int Synthetic(const char* out, int frames) {
  eng::Engine engine;
  engine.SetBuildList({{"level", [](eng::Scene&) { return true; }}});
  engine.LoadSceneImmediate(0);
  eng::RenderApp app;
  if (!app.Open(eng::RenderMode::Offscreen, 720, 1280)) {
    std::fprintf(stderr, "no GL ES 3 context: %s\n", app.context().error().c_str());
    return 1;
  }
  bench::LevelScene scene;
  scene.Build();
  scene.BuildOverlay(app.width(), app.height());
  app.renderer()->AddOverlay(&scene.overlay);
  app.Attach(engine);
  for (int i = 0; i < frames; ++i) {
    scene.Tick();
    engine.Frame();
  }
  PrintStats(app.renderer()->stats());
  return app.Screenshot(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "render_shot.png";
  bench::GameFrameOptions o;
  bool game = false;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--level"))
      o.level = std::atoi(argv[i + 1]), game = true;
    else if (!std::strcmp(argv[i], "--seconds"))
      o.seconds = static_cast<float>(std::atof(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--seed"))
      o.seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
  }
  if (!game) return Synthetic(out, argc > 2 ? std::atoi(argv[2]) : 20);
  bench::GameFrame frame;
  std::string error;
  if (!frame.Open(o, &error)) {
    std::fprintf(stderr, "render_shot: %s\n", error.c_str());
    return 1;
  }
  PrintStats(frame.stats());
  return frame.app().Screenshot(out) ? 0 : 1;
}
