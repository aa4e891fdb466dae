#include "CombatFixture.h"
#include "game/combat/Bullets.h"

namespace combattest {
namespace {

using game::GunTypeName;
using game::LevelResult;

class LastShot : public CombatFixture {
 protected:
  eng::Camera* BulletCamera() const {
    eng::GameObject* b = player->SniperGun ? player->SniperGun->bulletObj.get() : nullptr;
    auto* nb = b ? b->GetComponent<game::NormalBullet>() : nullptr;
    return nb && nb->BulletCam ? nb->BulletCam->GetComponent<eng::Camera>() : nullptr;
  }
};

TEST_F(LastShot, TheKillingRifleShotFliesInSlowMotionThenTimeReturnsAndTheCameraWatches) {
  level->IsSlowMotion = true;
  level->DamageNormalBullet = 100;
  StartPlay();
  Shoot();

  // Bullet view: a tenth of the time, a physics step of two milliseconds.
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.1f);
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.002f);
  eng::Camera* bulletCam = BulletCamera();
  ASSERT_NE(bulletCam, nullptr);
  EXPECT_TRUE(bulletCam->isActiveAndEnabled());
  EXPECT_GT(bulletCam->depth, mainView->depth);  // drawn over the main camera
  EXPECT_TRUE(level->IsLastShot);
  EXPECT_LE(monster->HeathPoint, 0.f);  // the death is held back for the bullet
  EXPECT_FALSE(monster->IsDieState);
  EXPECT_FALSE(player->gameObject()->activeSelf());
  EXPECT_EQ(level->Result(), LevelResult::NotDecided);

  // The bullet reaches the monster's volume a few real seconds later.
  int frames = 0;
  while (!monster->IsDieState && frames < 1200) {
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(monster->IsDieState) << "the bullet never arrived";
  EXPECT_GT(frames, 60);  // slowed: 40 m at 150 m/s is 0.27 s of game time
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.02f);
  EXPECT_FALSE(bulletCam->isActiveAndEnabled());
  EXPECT_EQ(level->Result(), LevelResult::Win);

  // Watch view: the main camera took the bullet camera's place and rises 50.
  const float y0 = camera->transform()->position().y;
  Seconds(2.2f);
  EXPECT_NEAR(camera->transform()->position().y, y0 + 50.f, 0.5f);
  const glm::vec3 toMonster = glm::normalize(monster->transform()->position() - camera->transform()->position());
  EXPECT_GT(glm::dot(camera->transform()->forward(), toMonster), 0.5f);

  // The lobby puts the camera back at the vantage point.
  camera->ResetCamera();
  Frames(2);
  EXPECT_NEAR(glm::distance(camera->transform()->position(), kEye), 0.f, 1e-3f);
}

TEST_F(LastShot, ABulletThatMeetsNothingStillEndsTheSlowMotion) {
  level->IsSlowMotion = true;
  level->DamageNormalBullet = 100;
  StartPlay();
  Shoot();
  ASSERT_FLOAT_EQ(eng::Time::timeScale(), 0.1f);
  // The monster's colliders go away: the bullet flies on past it.
  for (eng::Transform* child : monster->transform()->children()) child->gameObject()->SetActive(false);
  int frames = 0;
  while (!monster->IsDieState && frames < 4000) {
    Frames(1);
    ++frames;
  }
  EXPECT_TRUE(monster->IsDieState);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_EQ(level->Result(), LevelResult::Win);
}

struct KillCase {
  const char* what;
  bool slowMotionLevel;
  GunTypeName gun;
  bool fromStoredChoice;  // loaded from the stored weapon, as after a restart
};

class InstantKill : public LastShot, public ::testing::WithParamInterface<KillCase> {};

TEST_P(InstantKill, NeverLeavesThePlayerView) {
  level->IsSlowMotion = GetParam().slowMotionLevel;
  level->DamageNormalBullet = 100;
  StartPlay();
  if (GetParam().fromStoredChoice) {
    game::PlayerDataManager::SetCurrentGun(GetParam().gun);
    game::PlayerDataManager::SetDestroyBulletAmount(3);
    player->LoadGun();
    Seconds(1.3f);
    player->IsInteractive = true;
  } else if (GetParam().gun != GunTypeName::Normal) {
    player->ChangeToDestroyGun(GetParam().gun, true);
    Seconds(1.3f);
    player->IsInteractive = true;
  }
  Shoot();
  EXPECT_TRUE(monster->IsDieState);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.02f);
  EXPECT_FALSE(level->IsLastShot);
  eng::Camera* bulletCam = BulletCamera();
  EXPECT_TRUE(bulletCam == nullptr || !bulletCam->isActiveAndEnabled());
  EXPECT_EQ(level->Result(), LevelResult::Win);
}

INSTANTIATE_TEST_SUITE_P(Kills, InstantKill,
                         ::testing::Values(KillCase{"RifleOnAPlainLevel", false, GunTypeName::Normal, false},
                                           KillCase{"PlasmaOnASlowMotionLevel", true, GunTypeName::Plasma, false},
                                           KillCase{"StoredPlasmaOnASlowMotionLevel", true, GunTypeName::Plasma, true}),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace combattest
