// Offscreen frames of the raised scope and of the bullet camera's view,
// written next to the build for a person to look at, with the checks that a
// broken overlay or camera order would fail.
#include <cstdio>

#include "CombatFixture.h"
#include "GlContext.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderApp.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "game/combat/Bullets.h"

namespace combattest {
namespace {

constexpr int kW = 360, kH = 640;

std::shared_ptr<eng::Material> Mat(eng::gfx::Color c) {
  auto m = std::make_shared<eng::Material>(eng::shaders::Standard);
  m->SetColor(c);
  return m;
}

void Box(const char* name, eng::Transform* parent, glm::vec3 pos, glm::vec3 size, eng::gfx::Color c) {
  eng::GameObject* g = eng::NewObject(name, parent);
  g->transform().SetPosition(pos);
  g->transform().SetLocalScale(size);
  g->AddComponent<eng::MeshFilter>(eng::meshes::UnitBox());
  g->AddComponent<eng::MeshRenderer>(Mat(c));
}

class CombatLook : public CombatFixture {
 protected:
  void SetUp() override {
    levelSetup = [this](game::LevelManager&) {
      Box("Ground", nullptr, {0.f, -0.5f, 20.f}, {120.f, 1.f, 120.f}, {0.45f, 0.5f, 0.42f, 1.f});
      for (int i = 0; i < 6; ++i)
        Box("Block", nullptr, {-30.f + 12.f * i, 6.f, 35.f + 8.f * (i % 2)}, {8.f, 12.f + 3.f * (i % 3), 8.f},
            {0.7f, 0.68f, 0.62f, 1.f});
      Box("MonsterBody", monster->transform(), monster->transform()->position(), {3.f, 3.f, 3.f},
          {0.85f, 0.15f, 0.1f, 1.f});
    };
    monsterDistance = 30.f;
    CombatFixture::SetUp();
    if (HasFatalFailure()) return;
    OPEN_GL_OR_END(app, kW, kH);
    app.Attach(engine);
    app.renderer()->AddOverlay(&uiSystem->drawList());
    uiSystem->buildDrawList = true;
    uiSystem->SetScreenSize({static_cast<float>(kW), static_cast<float>(kH)});
    eng::Camera::SetScreenSize(kW, kH);
  }
  void TearDown() override {
    if (app.isOpen()) {
      app.renderer()->RemoveOverlay(&uiSystem->drawList());
      app.Detach();
      app.Close();
    }
    CombatFixture::TearDown();
  }
  const eng::gfx::Image& Grab(const char* file) {
    engine.Frame();
    app.context().ReadPixels(frame);
    app.Screenshot(std::string(SHOOTER_BINARY_DIR) + "/" + file);
    return frame;
  }
  float Luma(int x, int y) const {
    eng::gfx::Color c = eng::gfx::ToColor(frame.At(x, y));
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  }
  int RedPixels() const {
    int n = 0;
    for (int y = 0; y < kH; y += 2)
      for (int x = 0; x < kW; x += 2) {
        eng::gfx::Color c = eng::gfx::ToColor(frame.At(x, y));
        n += c.r > 0.45f && c.g < 0.25f && c.b < 0.25f;
      }
    return n;
  }

  eng::RenderApp app;
  eng::gfx::Image frame;
};

TEST_F(CombatLook, TheRaisedScopeDarkensAllButTheLensAndTheBulletCameraDrawsOverTheView) {
  level->IsSlowMotion = true;
  level->DamageNormalBullet = 100;
  StartPlay();
  const glm::vec2 centre(kW / 2.f, kH / 2.f);

  Grab("combat_unscoped.png");
  const float cornerBefore = Luma(4, kH / 2);
  const int redUnscoped = RedPixels();

  eng::Input::InjectPointerDown(centre);
  Seconds(0.5f);
  Grab("combat_scope.png");
  EXPECT_LT(Luma(4, kH / 2), 0.1f);       // outside the lens
  EXPECT_LT(Luma(kW / 2, kH - 4), 0.1f);  // the band above the lens
  EXPECT_GT(cornerBefore, 0.1f);          // that was scenery before
  EXPECT_GT(RedPixels(), redUnscoped);    // the zoom makes the monster bigger

  eng::Input::InjectPointerUp(centre);
  Seconds(0.8f);  // real time: half the watched flight
  ASSERT_FLOAT_EQ(eng::Time::timeScale(), 0.1f);
  Grab("combat_bullet_camera.png");
  EXPECT_GT(Luma(4, kH / 2), 0.1f);  // the overlay is gone
  EXPECT_GT(RedPixels(), 0);         // the red bullet is in view

  // The bullet camera draws over the player's view: without it the frame is
  // a different picture.
  const eng::gfx::Image bulletView = frame;
  auto* bullet = player->SniperGun->bulletObj->GetComponent<game::NormalBullet>();
  auto* bulletCam = bullet->BulletCam->GetComponent<eng::Camera>();
  bulletCam->SetEnabled(false);
  Grab("combat_main_during_slow_motion.png");
  bulletCam->SetEnabled(true);
  int differing = 0;
  for (int y = 0; y < kH; y += 4)
    for (int x = 0; x < kW; x += 4) {
      const eng::gfx::Color a = eng::gfx::ToColor(bulletView.At(x, y)), b = eng::gfx::ToColor(frame.At(x, y));
      differing += glm::length(glm::vec3(a) - glm::vec3(b)) > 0.1f;
    }
  EXPECT_GT(differing, (kW / 4) * (kH / 4) / 5);
}

}  // namespace
}  // namespace combattest
