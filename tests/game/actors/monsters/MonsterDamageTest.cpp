// Damage by body part: headshots, severed limbs and their clips, crawling,
// armour, and the deaths the level counts.
#include "MonsterFixture.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/hostages/CoinRagdoll.h"
#include "game/actors/hostages/HeathBar.h"
#include "game/actors/monsters/BrokenObject.h"
#include "game/data/PlayerDataManager.h"

namespace monsters {
namespace {

using game::StateAnim;

// Gives the name of the clip currently in a slot, or an empty string when the slot holds none, so
// a missing clip fails the name comparison instead of dereferencing null.
std::string SlotClipName(const game::BaseEnemy& e, StateAnim slot) {
  auto c = e.SlotClip(slot);
  return c ? c->name() : "";
}

TEST_F(MonsterTest, HitsTakeHealthByPartWithTheNeckMultipliedAndOneHitCappedAt100) {
  struct Case {
    float start, damage;
    const char* part;
    float left;
  } cases[] = {
      {100, 30, "Neck", 0},       // 30 x 4 = 120, capped at 100
      {100, 20, "Neck", 20},      // 80
      {100, 30, "LeftHand", 70},  // no multiplier elsewhere
      {100, 150, "Spine", 0},     // capped
      {100, 120, "Neck", 0},      // 100 or more is never multiplied (still capped)
      {20, 34, "Spine", -14},     // health may go below zero
  };
  // Each row gets a fresh monster, because a killing row leaves one that ignores further hits.
  // Health is overwritten after Spawn has run its one frame, so the row's start value is what the
  // hit sees.
  for (const Case& c : cases) {
    auto* e = Spawn("Vezor");
    e->HeathPoint = c.start;
    e->TakeDamage(c.damage, c.part);
    EXPECT_FLOAT_EQ(e->HeathPoint, c.left) << c.damage << " on " << c.part;
    // Death goes with health at or below zero: the row left at exactly 0 must die just like the
    // one left at -14, while 20 and 70 must not.
    EXPECT_EQ(e->IsDieState, c.left <= 0) << c.damage << " on " << c.part;
  }
}

TEST_F(MonsterTest, AKillingNeckHitSeversTheHeadAndTheCorpseLeavesTheHitLayer) {
  auto* e = Spawn("Vezor");
  // The pointer has to be taken before the hit, since severing empties headPart and the piece
  // could no longer be looked up there.
  eng::GameObject* head = Piece(e->headPart, "Head");
  ASSERT_NE(head, nullptr);
  e->TakeDamage(30, "Neck");
  ASSERT_TRUE(e->IsDieState);
  EXPECT_TRUE(e->headPart.empty());
  EXPECT_TRUE(head->activeSelf());
  EXPECT_EQ(head->transform().parent(), nullptr) << "the head flies off on its own";
  // The head exists twice: the flying piece from headPart, and the intact one in rootPartList
  // under the same name. One must appear as the other is hidden, or two heads or none would show.
  EXPECT_FALSE(Piece(e->rootPartList, "Head")->activeSelf()) << "the intact head is hidden";
  for (auto& rb : e->EnemyRigidbodies) EXPECT_EQ(rb->gameObject()->layer(), eng::layers::Water);
  EXPECT_TRUE(e->ragdollRig->dead());
  EXPECT_FALSE(e->enemyAnimator->enabled());
  for (auto& r : e->m_renderers) EXPECT_EQ(r->material(), e->deathMaterial);
  // Further hits are ignored.
  float hp = e->HeathPoint;
  e->TakeDamage(50, "Spine");
  EXPECT_EQ(e->HeathPoint, hp);
}

// With PART selected, severing depends on the health left after the hit. The first 30 leaves 70
// and the arm stays; the second leaves 40, under the limit of 50, and the whole three-piece arm
// goes even though only the lower arm was struck.
TEST_F(MonsterTest, BelowTheRatioAHitLimbIsSeveredAndTheRunClipReplaced) {
  auto* e = Spawn("Vezor");
  e->SelectDestroy(game::DestroySelection::PART);
  e->TakeDamage(30, "LeftLowerArm");  // 70: above the ratio, nothing severed
  EXPECT_EQ(e->leftArmPartList.size(), 3u);
  EXPECT_EQ(SlotClipName(*e, StateAnim::Run), "monster_run");

  // Raw pointers are copied out first, because the severing hit empties leftArmPartList while the
  // pieces themselves live on.
  std::vector<eng::GameObject*> arm;
  for (auto& p : e->leftArmPartList) arm.push_back(p.get());
  e->TakeDamage(30, "LeftLowerArm");  // 40 < 50
  EXPECT_TRUE(e->leftArmPartList.empty());
  EXPECT_FALSE(e->IsTakeEffectBullet);
  EXPECT_EQ(SlotClipName(*e, StateAnim::Run), "monster_broken_left_arm");
  // Read straight after the hit with no frame run in between, since the pin weight climbs back to
  // 1 as the monster recovers.
  EXPECT_FLOAT_EQ(e->ragdollRig->pinWeight(), 0.7f);
  for (eng::GameObject* p : arm) {
    EXPECT_TRUE(p->activeSelf()) << p->name;
    EXPECT_EQ(p->transform().parent(), nullptr) << p->name;
    EXPECT_FALSE(Piece(e->rootPartList, p->name)->activeSelf()) << p->name;
    EXPECT_EQ(p->GetComponent<eng::MeshRenderer>()->material(), e->deathMaterial);
  }
  EXPECT_EQ(e->deathMaterial->shaderName(), "Pallenor/StandardBlockXRay");
  // The loose arm is a body of its own, thrown off and then falling.
  const glm::vec3 p0 = arm[0]->transform().position();
  Seconds(2.f);
  EXPECT_GT(glm::length(arm[0]->transform().position() - p0), 0.5f);
  EXPECT_LT(arm[0]->GetComponent<eng::Rigidbody>()->velocity().y, 0.f);
  EXPECT_FALSE(e->IsDieState);
  // The right arm stays, so the monster still attacks.
  EXPECT_FALSE(e->isNoAttack);
}

TEST_F(MonsterTest, LosingTheRightArmEndsAttacks) {
  auto* e = Spawn("Vezor");
  e->SelectDestroy(game::DestroySelection::PART);
  // 40 less 5 leaves 35: low enough to sever the arm, yet above zero, so attacks end through the
  // lost arm and not through death.
  e->HeathPoint = 40;
  e->TakeDamage(5, "RightHand");
  EXPECT_TRUE(e->isBrokenRightArm());
  EXPECT_TRUE(e->isNoAttack);
  EXPECT_EQ(SlotClipName(*e, StateAnim::Run), "monster_broken_right_arm");
}

// Runs both orders, since the crawl clips must depend on both legs being gone and not on which hit
// came last. Upper and lower leg hits are mixed, as either one breaks the leg.
TEST_F(MonsterTest, TheSecondBrokenLegSetsTheCrawlClipsWhicheverLegWentFirst) {
  for (bool leftFirst : {true, false}) {
    auto* e = Spawn("Vezor");
    e->SelectDestroy(game::DestroySelection::PART);
    // Starting at 45, the three 1-point hits leave 44, 43 and 42, so each one is below the
    // severing limit and none kills.
    e->HeathPoint = 45;
    e->TakeDamage(1, leftFirst ? "LeftUpperLeg" : "RightLowerLeg");
    EXPECT_EQ(e->brokenLegAmount(), 1);
    EXPECT_FALSE(e->isBothLegsBroken());
    EXPECT_EQ(SlotClipName(*e, StateAnim::Run), leftFirst ? "monster_broken_left_leg" : "monster_broken_right_leg");
    // An arm lost after a leg no longer changes the run clip.
    e->TakeDamage(1, "LeftHand");
    EXPECT_EQ(SlotClipName(*e, StateAnim::Run), leftFirst ? "monster_broken_left_leg" : "monster_broken_right_leg");
    e->TakeDamage(1, leftFirst ? "RightLowerLeg" : "LeftUpperLeg");
    EXPECT_TRUE(e->isBothLegsBroken());
    EXPECT_EQ(SlotClipName(*e, StateAnim::Run), "monster_crawl_move");
    EXPECT_EQ(SlotClipName(*e, StateAnim::Standup), "monster_crawl_up");
    // Every later attack crawls, whatever the attack type.
    for (auto type : {game::AttackAnimType::KillAttack, game::AttackAnimType::BreakAttack}) {
      e->attackType = type;
      // CheckAttackType picks the Attack clip again from attackType. With both legs broken that
      // choice must be overridden, or a crawling monster would attack with a standing clip.
      e->CheckAttackType();
      EXPECT_EQ(SlotClipName(*e, StateAnim::Attack), "monster_crawl_move");
    }
  }
}

TEST_F(MonsterTest, ACrawlingMonsterKeepsItsHipsLowOnceItRuns) {
  auto* e = Spawn("Vezor");
  eng::Transform* hips = e->transform()->FindDeep("Hips");
  ASSERT_NE(hips, nullptr);
  // The standing height is measured on this same monster before it loses its legs, so the check
  // below is a proportion and holds whatever the template's size.
  const float standing = hips->position().y;
  e->SelectDestroy(game::DestroySelection::PART);
  e->HeathPoint = 45;
  e->TakeDamage(1, "LeftUpperLeg");
  e->TakeDamage(1, "RightUpperLeg");
  e->enemyAnimator->SetTrigger("Patrol");
  Seconds(3.f);
  // The state is still called Run; only the clip in its slot was replaced by the crawl. Checking
  // the state first makes sure the low hips come from that clip and not from some other state.
  EXPECT_TRUE(e->enemyAnimator->GetCurrentAnimatorStateInfo().IsName("Run"));
  EXPECT_LT(hips->position().y, standing * 0.7f) << "crawling low, not walking";
}

// The same hit on the same part fills the same slot, but the clip put there comes from the
// monster's own kind.
TEST_F(MonsterTest, KindsUseTheirOwnReplacementClips) {
  auto* mommy = Spawn("Mommy");
  auto* titan = Spawn("Titan");
  for (auto* e : {mommy, titan}) {
    e->SelectDestroy(game::DestroySelection::PART);
    e->HeathPoint = 45;
    e->TakeDamage(1, "LeftHand");
  }
  EXPECT_EQ(SlotClipName(*mommy, StateAnim::Run), "mommy_broken_left_arm");
  EXPECT_EQ(SlotClipName(*titan, StateAnim::Run), "titan_broken_left_arm");
}

// Walking unhurt, a monster's bodies ride on its animation (kinematic);
// whatever strikes it first lets them go for good.
TEST_F(MonsterTest, BodiesAreKinematicUntilTheFirstHitOfAnyKind) {
  // The strikes are plain function pointers, so the lambdas in the table must not capture
  // anything; each gets its monster as an argument.
  struct Case {
    const char* what;
    void (*strike)(game::ArmorVezor&);
  };
  const Case cases[] = {
      {"rifle hit", [](game::ArmorVezor& e) { e.TakeDamage(1, "LeftHand"); }},
      {"killing hit", [](game::ArmorVezor& e) { e.TakeDamage(100, "Spine"); }},
      {"armour struck", [](game::ArmorVezor& e) { e.brokenObjectList[1]->Breaking(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* e = Spawn<game::ArmorVezor>("ArmorVezor");
    e->isPatrolState = true;
    Seconds(1.f);
    auto kinematic = [&] {
      int n = 0;
      // An empty reference counts as not kinematic, so matching the list's size also proves that
      // no entry is missing.
      for (auto& rb : e->EnemyRigidbodies) n += rb && rb->isKinematic();
      return n;
    };
    ASSERT_FALSE(e->EnemyRigidbodies.empty());
    EXPECT_EQ(kinematic(), static_cast<int>(e->EnemyRigidbodies.size()));
    k.strike(*e);
    Seconds(2.f);  // past the recovery, pin weight back at 1
    EXPECT_EQ(kinematic(), 0);
    // Removed at once, so that the next strike starts with no earlier monster in the scene.
    eng::DestroyImmediate(e->gameObject());
  }
}

TEST_F(MonsterTest, ArmourShatteredByAHitIsGoneAndTheRestShattersAtDeath) {
  auto* e = Spawn<game::ArmorVezor>("ArmorVezor");
  ASSERT_EQ(e->brokenObjectList.size(), 4u);
  game::BrokenObject* first = e->brokenObjectList[0].get();
  ASSERT_EQ(first->gameObject()->layer(), eng::layers::Armor);
  // Counts the Armor objects in the whole scene, one for each piece shattered so far. Four pieces
  // give 1 after the first break and 4 after death; a count of 5 would mean the first piece had
  // shattered twice.
  auto shattered = [&] {
    std::vector<game::Armor*> a;
    engine.FindObjectsOfType(a);
    return a.size();
  };
  first->Breaking();  // what a bullet on layer 21 does
  Frames(2);
  EXPECT_FALSE(e->brokenObjectList[0]) << "the shot piece is destroyed for good";
  ASSERT_EQ(shattered(), 1u);
  std::vector<game::Armor*> armors;
  engine.FindObjectsOfType(armors);
  eng::Rigidbody* frag = armors[0]->brokenPieceList[0]->GetComponent<eng::Rigidbody>();
  EXPECT_FALSE(frag->isKinematic());
  EXPECT_GT(glm::length(frag->velocity()), 1.f) << "fragments are thrown apart";

  e->TakeDamage(100, "Spine");
  Frames(1);
  EXPECT_EQ(shattered(), 4u) << "the three pieces left shatter; the first one not again";
}

TEST_F(MonsterTest, SeveringAnArmouredPartShattersItsArmour) {
  auto* e = Spawn<game::ArmorVezor>("ArmorVezor");
  e->SelectDestroy(game::DestroySelection::PART);
  e->HeathPoint = 45;
  eng::GameObject* upper = Piece(e->leftArmPartList, "LeftUpperArm");
  ASSERT_NE(upper->GetComponent<game::BodyPart>(), nullptr);
  e->TakeDamage(1, "LeftUpperArm");
  Frames(1);
  int gone = 0;
  // A reference to a destroyed object tests false, so this counts the shattered pieces. Exactly
  // one of the four may go: losing the arm must not strip armour from the other parts.
  for (auto& p : e->brokenObjectList) gone += !p;
  EXPECT_EQ(gone, 1);
}

TEST_F(MonsterTest, TheCoinCarrierPays50CoinsWhenItDies) {
  auto* e = Spawn<game::CoinVezor>("CoinVezor");
  // Gold is kept in static player data and need not start at zero, so the test compares against
  // the balance read here.
  const int before = game::PlayerDataManager::GetGold();
  e->TakeDamage(60, "Spine");
  EXPECT_EQ(game::PlayerDataManager::GetGold(), before) << "not before it dies";
  // The two hits take health from 100 to 40 and then to -20, so only the second one kills and
  // pays.
  e->TakeDamage(60, "Spine");
  EXPECT_EQ(game::PlayerDataManager::GetGold(), before + 50);
  std::vector<game::CoinRagdoll*> bursts;
  engine.FindObjectsOfType(bursts);
  EXPECT_EQ(bursts.size(), 1u) << "the coins fly from the carrier";
  e->CheckToDie();  // a second death call pays nothing more
  EXPECT_EQ(game::PlayerDataManager::GetGold(), before + 50);
}

TEST_F(MonsterTest, BlownApartTheBodyVanishesExceptItsPieces) {
  auto* e = Spawn("Vezor");
  e->SetDestroyBody();
  eng::GameObject* foot = Piece(e->leftLegPartList, "LeftLowerLeg");
  e->TakeDamage(100, "Name");
  EXPECT_TRUE(e->IsDieState);
  EXPECT_FALSE(e->gameObject()->activeSelf());
  // Checked through the hierarchy, not by the piece's own flag: a piece still parented to the body
  // would be inactive along with it, so this also shows that it was detached.
  EXPECT_TRUE(foot->activeInHierarchy());
}

// ---------------------------------------------------------------- the level's
// count

class LevelOfTwo : public MonsterTest {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which builds the level and copies this count into it.
    enemies = 2;
    MonsterTest::SetUp();
  }
};

TEST_F(LevelOfTwo, TheDeathThatEmptiesTheLevelWinsItOnce) {
  auto* a = Spawn("Vezor", {-5, 0, 20});
  auto* b = Spawn("Titan", {5, 0, 20});
  a->TakeDamage(100, "Spine");
  EXPECT_EQ(level->EnemyAmount, 1);
  EXPECT_EQ(level->Result(), game::LevelResult::NotDecided);
  // Both ways into death are tried again on the corpse. Either one counting twice would bring
  // EnemyAmount to 0 and win the level with the second monster still alive.
  a->CheckToDie();
  a->TakeDamage(100, "Spine");
  EXPECT_EQ(level->EnemyAmount, 1) << "a dead monster is counted once";
  b->TakeDamage(100, "Neck");
  EXPECT_EQ(level->EnemyAmount, 0);
  EXPECT_EQ(level->Result(), game::LevelResult::Win);
}

class SlowMotionLevel : public MonsterTest {
 protected:
  void SetUp() override {
    // The enemy count stays at the fixture's default of 1, so the first kill in these tests is
    // already the level's last.
    slowMotion = true;
    MonsterTest::SetUp();
  }
};

// The killing hit only freezes the scene: bodies kinematic, animator off, player hidden, time
// slowed and the enemy still counted. Death and the win come later, from CheckToDie.
TEST_F(SlowMotionLevel, TheLastKillWaitsForTheBulletWatchedInSlowMotion) {
  auto* e = Spawn("Vezor");
  e->TakeDamage(100, "Spine");
  EXPECT_FALSE(e->IsDieState) << "held back for the bullet";
  EXPECT_TRUE(level->IsLastShot);
  EXPECT_FALSE(e->enemyAnimator->enabled());
  EXPECT_FALSE(e->ragdollRig->resetTargets);
  for (auto& rb : e->EnemyRigidbodies) EXPECT_TRUE(rb->isKinematic());
  EXPECT_TRUE(time->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), time->slowdownValue);
  EXPECT_FALSE(player->gameObject()->activeSelf());
  EXPECT_EQ(level->EnemyAmount, 1);
  e->TakeDamage(100, "Spine");  // ignored while pending
  EXPECT_FALSE(e->IsDieState);
  // The bodies were frozen by the held kill, so they are released before the death call, as on the
  // bullet's arrival.
  e->TurnOnRigid();
  e->CheckToDie();  // the bullet arrives
  EXPECT_TRUE(e->IsDieState);
  EXPECT_EQ(level->Result(), game::LevelResult::Win);
}

TEST_F(SlowMotionLevel, AHeavyWeaponKillsTheLastMonsterAtOnce) {
  auto* e = Spawn("Vezor");
  // Set before the hit, because TakeDamage decides there and then whether to hold the kill back
  // for slow motion.
  player->IsDestroyGun = true;
  e->TakeDamage(100, "Spine");
  EXPECT_TRUE(e->IsDieState);
  EXPECT_FALSE(level->IsLastShot);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_EQ(level->Result(), game::LevelResult::Win);
}

}  // namespace
}  // namespace monsters

namespace monsters {
namespace {

// The health bar stays on the head when the body sinks (a crouch, a crawl):
// it follows the head bone, not the root.
TEST_F(MonsterTest, TheHealthBarRidesTheHeadBone) {
  auto* e = Spawn("Vezor");
  e->TakeDamage(10, "Spine");
  ASSERT_TRUE(e->hpBar && e->hpBar->activeSelf());
  auto* bar = e->hpBar->GetComponent<game::HeathBar>();
  ASSERT_TRUE(bar && bar->follow);
  // Left on, the animator would write its own pose over the head each frame and undo the move
  // below.
  e->enemyAnimator->SetEnabled(false);  // the test poses the head itself
  Frames(1);
  eng::Transform* head = bar->follow.get();
  const float above = e->hpBar->transform().position().y - head->position().y;
  EXPECT_GT(above, 0.f);
  // Only the head bone drops by 3 while the root stays put. A bar tied to the root would end up 3
  // units off, far outside the 0.05 tolerance.
  head->SetPosition(head->position() - glm::vec3(0.f, 3.f, 0.f));
  Frames(1);
  EXPECT_NEAR(e->hpBar->transform().position().y - head->position().y, above, 0.05f);
  EXPECT_NEAR(e->hpBar->transform().position().x, head->position().x, 0.05f);
}

}  // namespace
}  // namespace monsters
