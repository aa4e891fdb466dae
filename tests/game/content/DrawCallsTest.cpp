// The busiest level files drawn offscreen from the vantage point stay within
// the draw-call budget of a phone (maps and buildings are merged meshes,
// repeated pieces are instanced). Skips when no GL ES 3 context can be made.
#include <gtest/gtest.h>

#include "GlContext.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderApp.h"
#include "engine/render/RenderSettings.h"
#include "game/content/SceneLoader.h"
#include "game/content/Templates.h"

namespace {

constexpr int kBudget = 150;

class DrawCallsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawCallsTest, LevelDrawsWithinBudget) {
  game::content::RegisterGameComponents();
  eng::Engine engine;
  eng::PhysicsWorld physics(engine);
  game::content::SceneLoadResult result;
  std::string path = std::string(SHOOTER_SOURCE_DIR) + "/assets/levels/" + GetParam();
  engine.SetBuildList({{"Level", [&](eng::Scene&) {
                          result = game::content::BuildSceneFromFile(path, game::content::FindTemplate);
                          eng::GameObject* cam = eng::NewObject("Camera");
                          cam->transform().SetPosition({0.f, 11.f, -25.f});
                          cam->transform().SetEulerAngles({12.f, 0.f, 0.f});
                          cam->AddComponent<eng::Camera>();
                          return result.ok;
                        }}});
  engine.LoadSceneImmediate(0);
  ASSERT_TRUE(result.ok) << result.error;
  eng::RenderSettings::Get() = eng::RenderSettings{};
  eng::RenderApp app;
  OPEN_GL_OR_END(app, 180, 320);
  app.renderer()->RenderFrame();
  const eng::RenderStats& stats = app.renderer()->stats();
  RecordProperty("drawCalls", stats.drawCalls);
  EXPECT_GT(stats.drawCalls, 0);
  EXPECT_LE(stats.drawCalls, kBudget) << stats.instances << " instances";
  app.Close();
}

INSTANTIATE_TEST_SUITE_P(BusiestLevels, DrawCallsTest,
                         ::testing::Values("level_19.json", "level_20.json", "level_18.json", "level_15.json"));

}  // namespace
