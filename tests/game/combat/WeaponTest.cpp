/*
 * Fires each kind of weapon at one monster and checks how the damage arrives. The rifle hurts
 * through an instant ray, while the bullet seen in flight follows later and can break what the ray
 * stopped at; plasma strikes at once, and the other destroy guns send a shell that must land
 * first. The tests set level values, start play, shoot, then read the monster's health and the
 * player's current gun. Destroy guns also need their reload time to pass before a shot, and their
 * bullet count lives both in the controller and in the stored player data.
 */
#include "CombatFixture.h"
#include "engine/physics/Collider.h"
#include "game/actors/monsters/BrokenObject.h"
#include "game/combat/Bullets.h"
#include "game/combat/DestroyGun.h"
#include "game/combat/NormalGun.h"
#include "game/data/PlayerDataManager.h"

namespace combattest {
namespace {

using game::GunTypeName;
using game::PlayerDataManager;

// ---------------------------------------------------------------- rifle ray

struct WallCase {
  int layer;
  // Also the value expected of the gun's IsEnemy flag after the shot.
  bool shotPasses;
};

class RifleRay : public CombatFixture, public ::testing::WithParamInterface<WallCase> {
 protected:
  void SetUp() override {
    // Assigned before the base SetUp call, so the hook is in place while the fixture sets up. The
    // wall stands 20 m ahead, between the camera and the monster.
    levelSetup = [](game::LevelManager&) {
      eng::GameObject* wall = eng::NewObject("Wall");
      wall->SetLayer(GetParam().layer);
      wall->transform().SetPosition(Ahead(20.f));
      wall->AddComponent<eng::BoxCollider>()->SetSize({10.f, 10.f, 0.5f});
    };
    CombatFixture::SetUp();
  }
};

TEST_P(RifleRay, SkipsSkyBulletAndWaterOnly) {
  StartPlay();
  Shoot();
  // A passing shot takes the level's rifle damage of 27, so 100 drops to 73; a stopped one leaves
  // the full 100.
  EXPECT_FLOAT_EQ(monster->HeathPoint, GetParam().shotPasses ? 73.f : 100.f) << "wall layer " << GetParam().layer;
  auto* gun = dynamic_cast<game::NormalGun*>(player->SniperGun.get());
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->IsEnemy, GetParam().shotPasses);
}

INSTANTIATE_TEST_SUITE_P(Layers, RifleRay,
                         ::testing::Values(WallCase{eng::layers::Sky, true}, WallCase{eng::layers::Bullet, true},
                                           WallCase{eng::layers::Water, true}, WallCase{eng::layers::Default, false},
                                           WallCase{eng::layers::Armor, false}, WallCase{eng::layers::Ground, false}));

class Weapons : public CombatFixture {};

TEST_F(Weapons, TheRifleBulletTakesTheLevelsDamageAndFliesFromTheCamera) {
  level->DamageNormalBullet = 31;
  StartPlay();
  Shoot();
  EXPECT_FLOAT_EQ(monster->HeathPoint, 69.f);
  eng::GameObject* bullet = player->SniperGun->bulletObj.get();
  ASSERT_NE(bullet, nullptr);
  EXPECT_FLOAT_EQ(bullet->GetComponent<game::NormalBullet>()->Damage, 31.f);
}

// Coins spent on the damage upgrade show in play: each level adds 3 % of
// the level's rifle damage, up to ten levels.
TEST_F(Weapons, TheDamageUpgradeRaisesTheRiflesDamageBySmallCappedSteps) {
  struct Step {
    int base, level, damage;
  };
  // Fractions round to the nearest whole: 25 at level 1 is 25.75, giving 26, and 25 at level 10 is
  // 32.5, giving 33. Level 50 is held at ten and gives the same 33, and a negative level counts as
  // zero.
  for (const Step& s : {Step{25, 0, 25}, Step{25, 1, 26}, Step{34, 3, 37}, Step{25, 10, 33}, Step{25, 50, 33},
                        Step{100, 5, 115}, Step{30, -2, 30}})
    EXPECT_EQ(game::BaseGun::UpgradedRifleDamage(s.base, s.level), s.damage) << s.base << " at level " << s.level;

  level->DamageNormalBullet = 30;
  game::PlayerDataManager::SetDamageUpLevel(4);
  StartPlay();
  Shoot();
  // 30 x 1.12 is 33.6, which rounds to 34 and leaves 66.
  EXPECT_FLOAT_EQ(monster->HeathPoint, 100.f - 34.f) << "30 raised by 4 x 3 %";
}

TEST_F(Weapons, ANeckHitMultipliesTheDamageAndShowsTheHeadshotMarker) {
  eng::GameObject* neck = eng::NewObject("Neck", monster->transform());
  neck->SetLayer(eng::layers::BodyPart);
  // Two metres nearer than the monster, so the ray meets the neck before the body.
  neck->transform().SetPosition(Ahead(monsterDistance - 2.f));
  neck->AddComponent<eng::BoxCollider>()->SetSize({1.f, 1.f, 0.5f});
  monster->headShotDamageRatio = 2;
  level->EnemyAmount = 2;
  StartPlay();
  Shoot();
  // The rifle's 27 is doubled by the ratio of 2, so 54 is lost.
  EXPECT_FLOAT_EQ(monster->HeathPoint, 100.f - 54.f);
  auto* gun = dynamic_cast<game::NormalGun*>(player->SniperGun.get());
  game::SimplePool::Pool* markers = game::SimplePool::GetPool(gun->x2Pref->gameObject());
  ASSERT_NE(markers, nullptr);  // the marker came from its pool
  Seconds(2.f);
  EXPECT_EQ(markers->InactiveCount(), 1u);  // and went back after rising and fading
}

TEST_F(Weapons, TheVisibleBulletBreaksArmourTheRayCannotHurt) {
  eng::GameObject* armour = eng::NewObject("Helmet", monster->transform());
  armour->SetLayer(eng::layers::Armor);
  armour->transform().SetPosition(Ahead(monsterDistance - 3.f));
  armour->AddComponent<eng::BoxCollider>()->SetSize({2.f, 2.f, 0.3f});
  auto* piece = armour->AddComponent<game::BrokenObject>();
  eng::GameObject* shards = eng::NewTemplate("HelmetShards");
  piece->brokenPrefab = shards;
  // A Ref turns false once its object is destroyed, so it can be tested after the shot, when a raw
  // pointer would dangle.
  eng::Ref<eng::GameObject> armourRef(armour);
  StartPlay();
  Shoot();
  EXPECT_FLOAT_EQ(monster->HeathPoint, 100.f);  // the ray stopped at the armour
  EXPECT_FALSE(player->SniperGun->IsEnemy);
  // Time for the visible bullet to cover the distance; at 150 m/s, 40 m takes about 0.27 s.
  Seconds(0.5f);
  EXPECT_FALSE(armourRef);  // the bullet reached it and it shattered
  EXPECT_NE(game::SimplePool::GetPool(shards), nullptr);
}

// ---------------------------------------------------------------- destroy guns

TEST_F(Weapons, ADestroyGunSpendsItsBulletsAndTheLastSwitchesBackToTheRifle) {
  level->EnemyAmount = 2;  // the kill does not end the level
  StartPlay();
  PlayerDataManager::SetDestroyBulletAmount(5);  // left from an earlier run
  player->ChangeToDestroyGun(GunTypeName::Plasma, true);
  // The controller's own count (0 after a start) is the base.
  EXPECT_EQ(PlayerDataManager::GetDestroyBulletAmount(), 3);
  EXPECT_TRUE(player->IsDestroyGun);
  ASSERT_NE(dynamic_cast<game::DestroyGun*>(player->SniperGun.get()), nullptr);
  Seconds(1.3f);  // the new weapon's reload

  player->IsInteractive = true;
  // The stored count and the controller's must fall together, 2, 1, 0. The first strike already
  // kills, yet the later shots still spend bullets. The wait after the last one also covers the
  // switch to the rifle and its reload.
  for (int left = 2; left >= 0; --left) {
    Shoot();
    EXPECT_EQ(PlayerDataManager::GetDestroyBulletAmount(), left);
    EXPECT_EQ(player->m_DestroyBulletAmount, left);
    Seconds(1.3f);
  }
  // The plasma strike hit at once with 100, marking the body to be blown apart.
  EXPECT_FLOAT_EQ(monster->HeathPoint, 0.f);
  EXPECT_TRUE(monster->isDestroyBody);
  EXPECT_TRUE(monster->IsDieState);
  EXPECT_EQ(PlayerDataManager::GetCurrentGun(), GunTypeName::Normal);
  EXPECT_NE(dynamic_cast<game::NormalGun*>(player->SniperGun.get()), nullptr);
  EXPECT_TRUE(player->IsInteractive);  // the rifle's reload ran
}

class Shells : public CombatFixture, public ::testing::WithParamInterface<GunTypeName> {};

TEST_P(Shells, FlyOntoTheMonsterPartAndBlowItApart) {
  level->EnemyAmount = 2;
  StartPlay();
  player->ChangeToDestroyGun(GetParam(), true);
  Seconds(1.3f);
  player->IsInteractive = true;
  Shoot();
  // Taken right after the shot, while the shell is still in flight.
  auto* shell = player->SniperGun->bulletObj->GetComponent<game::DestroyBullet>();
  ASSERT_NE(shell, nullptr);
  EXPECT_TRUE(shell->IsFire);
  EXPECT_EQ(shell->targetType, game::TargetType::Destroy);
  // Starts far below the scene so that the first frame's height replaces it.
  float highest = -1e9f;
  // Ends at the monster's death, or after 240 frames so that a shell that misses fails the
  // assertion below instead of hanging the test.
  for (int i = 0; i < 240 && !monster->IsDieState; ++i) {
    Frames(1);
    highest = std::max(highest, shell->transform()->position().y);
  }
  ASSERT_TRUE(monster->IsDieState);
  EXPECT_FLOAT_EQ(monster->HeathPoint, 0.f);
  EXPECT_EQ(monster->m_cacheName, "Name");  // matches no body part
  EXPECT_TRUE(monster->isDestroyBody);
  EXPECT_GT(highest, kEye.y);                       // it came down from above, not straight along the view
  EXPECT_FALSE(shell->gameObject()->activeSelf());  // back in the pool
}

// Plasma is left out because it hits at once and has no flight to follow.
INSTANTIATE_TEST_SUITE_P(Guns, Shells, ::testing::Values(GunTypeName::Cannon, GunTypeName::Bazooka, GunTypeName::B52));

}  // namespace
}  // namespace combattest
