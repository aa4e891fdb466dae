// A building rendered offscreen before and while it breaks: the swap to
// bricks must not show a hole or an empty frame, and a hit must throw
// bricks visibly out of the wall. The PNGs land in the build folder.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderApp.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/BrokenBuilding.h"
#include "game/content/Templates.h"

namespace {

class BuildingLook : public ::testing::Test {
 protected:
  static constexpr int kW = 480, kH = 640;
  void SetUp() override {
    game::content::RegisterGameComponents();
    engine = std::make_unique<eng::Engine>();
    engine->SetBuildList({{"main", [](eng::Scene&) { return true; }}});
    engine->LoadSceneImmediate(0);
    physics = std::make_unique<eng::PhysicsWorld>(*engine);
    tweens = std::make_unique<eng::TweenManager>(*engine);
    eng::RenderSettings::Get() = eng::RenderSettings{};
    eng::RenderSettings::Get().skybox = eng::RenderSettings::MakeGradientSky(
        {0.45f, 0.65f, 0.95f, 1}, {0.85f, 0.9f, 0.95f, 1}, {0.5f, 0.5f, 0.5f, 1}, 0.f);
    if (!app.Open(eng::RenderMode::Offscreen, kW, kH)) GTEST_SKIP() << "no GL ES 3.0 context";
    eng::GameObject* cam = eng::NewObject("Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 9, -20});
    cam->transform().SetEulerAngles({16, 0, 0});
    cam->AddComponent<eng::Camera>();
    eng::GameObject* ground = eng::NewObject("Ground");
    ground->SetLayer(8);
    ground->AddComponent<eng::MeshFilter>(eng::meshes::Plane({80, 80}));
    auto mat = std::make_shared<eng::Material>(eng::shaders::Standard);
    mat->SetColor({0.55f, 0.55f, 0.5f, 1});
    ground->AddComponent<eng::MeshRenderer>(mat);
    ground->AddComponent<eng::BoxCollider>()->SetSize({80, 0.02f, 80});
    building = eng::Instantiate(*game::content::FindTemplate("Building_B"), glm::vec3(0.f, 0.f, 6.f),
                                glm::quat(1, 0, 0, 0));
  }
  void TearDown() override {
    app.Close();
    tweens.reset();
    physics.reset();
    engine.reset();
  }
  eng::gfx::Image Shot(const std::string& file) {
    eng::gfx::Image img;
    app.renderer()->RenderFrame();
    app.context().ReadPixels(img);
    app.Screenshot(std::string(SHOOTER_BINARY_DIR) + "/" + file);
    return img;
  }
  static double Changed(const eng::gfx::Image& a, const eng::gfx::Image& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        auto p = a.At(x, y), q = b.At(x, y);
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40;
      }
    return static_cast<double>(n) / (kW * kH);
  }

  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::PhysicsWorld> physics;
  std::unique_ptr<eng::TweenManager> tweens;
  eng::RenderApp app;
  eng::GameObject* building = nullptr;
};

TEST_F(BuildingLook, TheSwapToBricksKeepsTheOutlineAndAHitThrowsItsSection) {
  building->SetActive(false);
  engine->RunFrames(2);
  const eng::gfx::Image empty = Shot("building_none.png");
  building->SetActive(true);
  engine->RunFrames(2);
  const eng::gfx::Image intact = Shot("building_intact.png");

  eng::GameObject* model = building->transform().GetChild(0)->gameObject();
  auto* broken = building->transform().GetChild(1)->gameObject()->GetComponent<game::BrokenBuilding>();
  ASSERT_NE(broken, nullptr);
  model->GetComponent<game::Apartment>()->SwapToBroken();
  engine->RunFrames(2);
  const eng::gfx::Image swapped = Shot("building_bricks.png");
  const double outline = Changed(empty, intact);
  EXPECT_GT(outline, 0.1) << "the building fills a good part of the view";
  EXPECT_NEAR(Changed(empty, swapped), outline, 0.15 * outline) << "the bricks stand where the model stood";

  // A monster's swing through the lower front: two sections come loose.
  ASSERT_FALSE(broken->brickList1.empty());
  ASSERT_FALSE(broken->brickList2.empty());
  broken->CheckBrickListHit(broken->brickList1.front()->gameObject()->name, 25.f);
  broken->CheckBrickListHit(broken->brickList2.front()->gameObject()->name, 25.f);
  engine->RunFrames(20);
  const eng::gfx::Image breaking = Shot("building_breaking.png");
  EXPECT_GT(Changed(swapped, breaking), 0.01) << "bricks fly out of the wall";
}

}  // namespace
