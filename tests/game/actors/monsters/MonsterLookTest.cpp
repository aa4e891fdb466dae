// Monsters rendered offscreen: the templates must read as giants on the map
// (not as empty frames), alive and as a broken ragdoll. The PNGs land in the
// build folder for a look.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderApp.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/MonsterTemplates.h"

namespace monsters {
namespace {

class MonsterLook : public ::testing::Test {
 protected:
  static constexpr int kW = 480, kH = 640;
  void SetUp() override {
    engine = std::make_unique<eng::Engine>();
    engine->SetBuildList({{"main", [](eng::Scene&) { return true; }}});
    engine->LoadSceneImmediate(0);
    physics = std::make_unique<eng::PhysicsWorld>(*engine);
    anim = std::make_unique<eng::AnimationSystem>(*engine);
    tweens = std::make_unique<eng::TweenManager>(*engine);
    eng::RenderSettings::Get() = eng::RenderSettings{};
    eng::RenderSettings::Get().skybox = eng::RenderSettings::MakeGradientSky(
        {0.45f, 0.65f, 0.95f, 1}, {0.85f, 0.9f, 0.95f, 1}, {0.5f, 0.5f, 0.5f, 1}, 0.f);
    if (!app.Open(eng::RenderMode::Offscreen, kW, kH)) GTEST_SKIP() << "no GL ES 3.0 context";
    eng::GameObject* cam = eng::NewObject("Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 11, -25});
    cam->transform().SetEulerAngles({14, 0, 0});
    camera = cam->AddComponent<eng::Camera>();
    eng::GameObject* ground = eng::NewObject("Ground");
    ground->SetLayer(8);
    ground->AddComponent<eng::MeshFilter>(eng::meshes::Plane({80, 80}));
    auto mat = std::make_shared<eng::Material>(eng::shaders::Standard);
    mat->SetColor({0.55f, 0.55f, 0.5f, 1});
    ground->AddComponent<eng::MeshRenderer>(mat);
    ground->AddComponent<eng::BoxCollider>()->SetSize({80, 0.02f, 80});
  }
  void TearDown() override {
    app.Close();
    tweens.reset();
    anim.reset();
    physics.reset();
    engine.reset();
  }
  game::BaseEnemy* Place(const char* name, glm::vec3 at, float yaw = 180.f) {
    const eng::GameObject* t = game::BuildMonsterTemplate(name);
    eng::GameObject* copy = eng::Instantiate(*t, at, eng::EulerDegrees({0, yaw, 0}));
    return copy->GetComponent<game::BaseEnemy>();
  }
  // Share of pixels that differ clearly from an empty frame of the same scene.
  double Covered(const eng::gfx::Image& with, const eng::gfx::Image& without) const {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        auto a = with.At(x, y), b = without.At(x, y);
        n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40;
      }
    return static_cast<double>(n) / (kW * kH);
  }
  eng::gfx::Image Shot(const std::string& file) {
    eng::gfx::Image img;
    app.renderer()->RenderFrame();
    app.context().ReadPixels(img);
    if (!file.empty()) app.Screenshot(std::string(SHOOTER_BINARY_DIR) + "/" + file);
    return img;
  }

  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::PhysicsWorld> physics;
  std::unique_ptr<eng::AnimationSystem> anim;
  std::unique_ptr<eng::TweenManager> tweens;
  eng::RenderApp app;
  eng::Camera* camera = nullptr;
};

TEST_F(MonsterLook, TheKindsStandOnTheMapAsGiants) {
  engine->RunFrames(2);
  eng::gfx::Image empty = Shot("");
  Place("Vezor", {-12, 0, 22});
  Place("TitanRed", {3, 0, 34});
  Place("FlyVezor", {14, 0, 24});
  Place("ArmorVezor", {-5, 0, 10});
  Place("CoinVezor", {8, 0, 8});
  engine->RunFrames(40);
  eng::gfx::Image img = Shot("monsters_alive.png");
  EXPECT_GT(Covered(img, empty), 0.07) << "five giants fill a good part of the view";
}

TEST_F(MonsterLook, ASeveredArmAndAFallenBody) {
  engine->RunFrames(2);
  eng::gfx::Image empty = Shot("");
  game::BaseEnemy* maimed = Place("Vezor", {-7, 0, 12}, 200.f);
  game::BaseEnemy* dead = Place("Mommy", {8, 0, 16}, 150.f);
  engine->RunFrames(2);
  maimed->SelectDestroy(game::DestroySelection::PART);
  maimed->HeathPoint = 45;
  maimed->TakeDamage(1, "RightLowerArm");
  maimed->TakeDamage(1, "LeftUpperLeg");
  dead->TakeDamage(100, "Spine");
  engine->RunFrames(150);
  eng::gfx::Image img = Shot("monsters_broken.png");
  EXPECT_GT(Covered(img, empty), 0.015);
}

}  // namespace
}  // namespace monsters
