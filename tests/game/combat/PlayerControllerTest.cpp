#include "CombatFixture.h"
#include "game/combat/MouseLookSimple.h"
#include "game/combat/NormalGun.h"

namespace combattest {
namespace {

using game::GunTypeName;
using game::PlayerController;
using game::PlayerDataManager;

class Aiming : public CombatFixture {};

// An Euler angle in -180..180.
float Signed(float degrees) {
  float a = std::fmod(degrees, 360.f);
  if (a > 180.f) a -= 360.f;
  if (a < -180.f) a += 360.f;
  return a;
}

// The bot's whole path: injected pointer events reach the tap area, the
// press raises the scope, the release fires, the reload holds the next shot.
TEST_F(Aiming, PressRaisesTheScopeReleaseFiresAndTheReloadHoldsTheNextShot) {
  StartPlay();
  ASSERT_NE(scope(), nullptr);
  EXPECT_FALSE(scope()->shown());

  eng::Input::InjectPointerDown(kScreenCentre);
  Seconds(0.5f);
  EXPECT_TRUE(scope()->shown());
  EXPECT_FLOAT_EQ(scope()->alpha(), 1.f);
  EXPECT_TRUE(player->CanShoot);
  EXPECT_NEAR(mainView->fieldOfView, player->_FOVscoped, 1e-3f);
  EXPECT_FALSE(player->SniperGun->gameObject()->activeSelf());  // the view is through the scope
  EXPECT_FLOAT_EQ(monster->HeathPoint, 100.f);

  eng::Input::InjectPointerUp(kScreenCentre);
  Frames(2);
  EXPECT_FLOAT_EQ(monster->HeathPoint, 73.f);  // the level's rifle damage, 27
  EXPECT_FALSE(scope()->shown());
  EXPECT_FALSE(player->IsInteractive);
  EXPECT_TRUE(player->SniperGun->gameObject()->activeSelf());

  // During the reload a press waits and a release cancels it: no shot.
  Seconds(0.3f);
  eng::Input::InjectPointerDown(kScreenCentre);
  Seconds(0.3f);
  EXPECT_FALSE(scope()->shown());
  eng::Input::InjectPointerUp(kScreenCentre);
  Frames(2);
  EXPECT_FLOAT_EQ(monster->HeathPoint, 73.f);

  // The cancel ended the reload motion and left the weapon ready.
  EXPECT_TRUE(player->IsInteractive);
  Shoot();
  EXPECT_FLOAT_EQ(monster->HeathPoint, 46.f);
}

TEST_F(Aiming, AReleaseBeforeTheScopeIsOpenNeverFires) {
  StartPlay();
  // Tap and release in one frame: the release runs first and cancels.
  eng::Input::InjectPointerDown(kScreenCentre);
  eng::Input::InjectPointerUp(kScreenCentre);
  Frames(2);
  // Released during the slide and fade.
  eng::Input::InjectPointerDown(kScreenCentre);
  Frames(12);
  EXPECT_FALSE(player->CanShoot);
  eng::Input::InjectPointerUp(kScreenCentre);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(monster->HeathPoint, 100.f);
  EXPECT_FALSE(scope()->shown());
  EXPECT_FLOAT_EQ(scope()->alpha(), 0.f);  // a cut-off fade leaves the overlay clear
  EXPECT_TRUE(player->IsInteractive);
}

TEST_F(Aiming, TouchesOutsidePlayAreIgnored) {
  // In the lobby the tap area lets touches through.
  eng::Input::InjectPointerDown(kScreenCentre);
  Seconds(0.5f);
  eng::Input::InjectPointerUp(kScreenCentre);
  Frames(2);
  EXPECT_FALSE(player->m_ispointDown);
  EXPECT_FLOAT_EQ(monster->HeathPoint, 100.f);
}

TEST_F(Aiming, DraggingTurnsTheViewWithinItsBounds) {
  StartPlay();
  eng::Transform* cam = mainView->transform();
  const float yaw0 = Signed(cam->eulerAngles().y);
  eng::Input::InjectPointerDown(kScreenCentre);
  Frames(1);
  for (int i = 1; i <= 10; ++i) {
    eng::Input::InjectPointerMove(kScreenCentre + glm::vec2(20.f * i, 0.f));
    Frames(1);
  }
  const float yaw1 = Signed(cam->eulerAngles().y);
  EXPECT_GT(yaw1, yaw0 + 0.5f);  // a finger moving right turns the view right
  for (int i = 1; i <= 40; ++i) {
    eng::Input::InjectPointerMove(kScreenCentre + glm::vec2(200.f + 400.f * i, -300.f * i));
    Frames(1);
  }
  EXPECT_NEAR(Signed(cam->eulerAngles().y), player->rightCamBound, 1e-2f);
  EXPECT_NEAR(Signed(cam->eulerAngles().x), player->downCamBound, 1e-2f);
  eng::Input::InjectPointerUp(kScreenCentre);
  Frames(1);
}

TEST_F(Aiming, TheFreeLookCameraFollowsThePointerAndHoldsItsPitchWindow) {
  auto* look = eng::NewObject("FreeLook")->AddComponent<game::MouseLookSimple>();
  eng::Transform* cam = mainView->transform();
  cam->SetLocalEulerAngles({0.f, 0.f, 0.f});
  eng::Input::InjectPointerDown(kScreenCentre);
  Frames(1);
  eng::Input::InjectPointerMove(kScreenCentre + glm::vec2(50.f, 0.f));
  Frames(1);
  // 50 px at the axis' 0.1 per pixel, times a sensitivity of 2.
  EXPECT_NEAR(Signed(cam->localEulerAngles().y), 10.f, 0.05f);
  eng::Input::InjectPointerMove(kScreenCentre + glm::vec2(50.f, 2000.f));
  Frames(1);
  EXPECT_FLOAT_EQ(look->rotationY, 50.f);
  EXPECT_NEAR(Signed(cam->localEulerAngles().x), -50.f, 0.05f);
  eng::Input::InjectPointerUp(kScreenCentre);
  Frames(1);
}

TEST(ClampAngle, HoldsWindowsAcrossTheSeam) {
  struct Case {
    float angle, min, max, want;
  };
  const Case cases[] = {
      {350.f, -60.f, 60.f, 350.f},  // -10 reported as 350 stays put
      {290.f, -60.f, 60.f, 300.f},  // past the left bound, in 0..360 terms
      {70.f, -60.f, 60.f, 60.f},   {-70.f, -60.f, 60.f, -60.f}, {50.f, -30.f, 45.f, 45.f}, {10.f, -30.f, 45.f, 10.f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PlayerController::ClampAngle(c.angle, c.min, c.max), c.want, 1e-4f) << c.angle;
}

TEST_F(Aiming, CartridgeSlotsShowTheBulletsLeft) {
  std::vector<eng::Ref<eng::GameObject>> slots;
  for (int i = 0; i < 3; ++i) {
    eng::GameObject* s = eng::NewObject("Slot");
    eng::NewObject("Full", &s->transform());
    eng::NewObject("Spent", &s->transform());
    slots.push_back(s);
  }
  player->SetUpForCartridge(slots, nullptr, nullptr);
  auto full = [&](int i) { return slots[static_cast<size_t>(i)]->transform().GetChild(0)->gameObject()->activeSelf(); };
  struct Case {
    int bullets;
    bool f0, f1, f2;
  };
  const Case cases[] = {{6, true, true, true},
                        {3, true, true, true},
                        {2, false, true, true},
                        {1, false, false, true},
                        {0, false, false, false}};
  for (const Case& c : cases) {
    player->CheckCartridge(3);  // from a full display
    player->CheckCartridge(c.bullets);
    EXPECT_EQ(full(0), c.f0) << c.bullets;
    EXPECT_EQ(full(1), c.f1) << c.bullets;
    EXPECT_EQ(full(2), c.f2) << c.bullets;
  }
}

TEST_F(Aiming, ResetPutsTheViewBackToSixtyDegreesWithoutAWeapon) {
  StartPlay();
  eng::Input::InjectPointerDown(kScreenCentre);
  Seconds(0.5f);
  player->_FOVcache = 45.f;
  player->Reset();
  Frames(2);
  EXPECT_FALSE(player->SniperGun);
  EXPECT_FLOAT_EQ(mainView->fieldOfView, 60.f);
}

}  // namespace
}  // namespace combattest
