// Renders the level-sized scene offscreen and writes it to a PNG, to look at:
//   render_shot out.png [frames]
#include <cstdio>
#include <cstdlib>

#include "LevelScene.h"
#include "engine/render/RenderApp.h"

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "render_shot.png";
  const int frames = argc > 2 ? std::atoi(argv[2]) : 20;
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
  const eng::RenderStats& s = app.renderer()->stats();
  std::printf("draw calls %d, triangles %lld, instances %d, culled %d, overlay quads %d\n", s.drawCalls, s.triangles,
              s.instances, s.culled, s.overlayQuads);
  return app.Screenshot(out) ? 0 : 1;
}
