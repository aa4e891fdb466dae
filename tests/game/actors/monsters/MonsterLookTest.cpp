// Monsters rendered offscreen: the templates must read as giants on the map
// (not as empty frames), alive and as a broken ragdoll. The PNGs land in the
// build folder for a look.
#include "LookFixture.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/actors/monsters/MonsterTemplates.h"

namespace monsters {
namespace {

class MonsterLook : public look::LookTest {
 protected:
  game::BaseEnemy* Place(const char* name, glm::vec3 at, float yaw = 180.f) {
    const eng::GameObject* t = game::BuildMonsterTemplate(name);
    eng::GameObject* copy = eng::Instantiate(*t, at, eng::EulerDegrees({0, yaw, 0}));
    return copy->GetComponent<game::BaseEnemy>();
  }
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
  EXPECT_GT(Changed(img, empty), 0.07) << "five giants fill a good part of the view";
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
  EXPECT_GT(Changed(img, empty), 0.015);
}

}  // namespace
}  // namespace monsters
