// What monsters do to the map: stomps, throws, bombs, and how they cope with
// incomplete set-ups.
#include "MonsterFixture.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/actors/BaseHostage.h"
#include "game/actors/ThrowObject.h"

namespace monsters {
namespace {

// A hostage reduced to what monsters meet: a collider on layer 9 that dies
// when a living monster's body part touches it.
class StandInHostage : public game::BaseHostage {
  ENG_COMPONENT(StandInHostage)
 public:
  bool isDead = false;
  // Crushed here, or caught in a blast (the hostage's own flag).
  bool dead() const { return isDead || IsBoom; }
  void OnCollisionEnter(const eng::Collision& c) override {
    if (!c.gameObject || c.gameObject->layer() != eng::layers::BodyPart) return;
    auto* e = c.gameObject->transform().root()->gameObject()->GetComponentInChildren<game::BaseEnemy>();
    if (e && !e->IsDieState) isDead = true;
  }
};

StandInHostage* MakeHostage(glm::vec3 at) {
  eng::GameObject* go = eng::NewObject("Hostage");
  go->SetLayer(eng::layers::Hostage);
  go->transform().SetPosition(at);
  go->AddComponent<eng::BoxCollider>()->SetSize({1.2f, 1.6f, 1.2f});
  return go->AddComponent<StandInHostage>();
}

TEST_F(MonsterTest, AStompCrushesAHostageUnderTheFoot) {
  auto* e = Spawn("Vezor", {0, 0, 0});
  e->transform()->SetRotation(glm::quat(1, 0, 0, 0));  // facing +Z
  // In front of the left foot, where the stomp comes down; clear of the
  // standing pose.
  auto* h = MakeHostage({-0.6f, 0.8f, 1.6f});
  auto* far = MakeHostage({8.f, 0.8f, 1.6f});
  Seconds(0.5f);
  EXPECT_FALSE(h->dead()) << "standing still touches nobody";
  e->attackType = game::AttackAnimType::KillAttack;
  e->Attacking();
  Seconds(2.f);
  EXPECT_TRUE(h->dead());
  EXPECT_FALSE(far->dead());
}

TEST_F(MonsterTest, AThrownObjectKillsHostagesWithinItsRadiusAndLandsOnce) {
  const eng::GameObject* tmpl = game::BuildMonsterTemplate("ThrowObject");
  auto* near = MakeHostage({2.f, 0.8f, 0.f});
  auto* far = MakeHostage({9.f, 0.8f, 0.f});
  eng::GameObject* rock =
      game::SimplePool::Spawn(const_cast<eng::GameObject*>(tmpl), {0, 3, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(rock, nullptr);
  auto* thrown = rock->GetComponent<game::ThrownObject>();
  EXPECT_FLOAT_EQ(thrown->radius, 3.f);
  Frames(1);
  EXPECT_TRUE(near->dead()) << "caught in the blast along the flight";
  EXPECT_FALSE(far->dead());
  // It falls onto the ground, explodes there and goes back to the pool.
  eng::GameObject* ground = eng::NewObject("Ground");
  ground->SetLayer(eng::layers::Ground);
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<eng::BoxCollider>()->SetSize({40, 1, 40});
  rock->GetComponent<eng::Rigidbody>()->SetKinematic(false);
  Seconds(1.5f);
  EXPECT_FALSE(rock->activeSelf()) << "returned to the pool after its first impact";
  EXPECT_TRUE(thrown->hasLanded());
}

TEST_F(MonsterTest, AThrowerHurlsItsObjectAtATargetAndMayThrowAgainASecondLater) {
  auto* e = Spawn("Vezor", {0, 0, 0});
  eng::GameObject* targets = eng::NewObject("Targets");
  eng::GameObject* t = eng::NewObject("T", &targets->transform());
  t->transform().SetPosition({0, 0, 30});
  e->SelectState(game::StateSelection::IDLE);
  e->SetUpThrowTarget(&targets->transform());
  ASSERT_EQ(e->throwTargetList.size(), 1u);
  e->AttackToThrowing();
  EXPECT_FALSE(e->isThrowState());
  std::vector<game::ThrownObject*> flying;
  engine.FindObjectsOfType(flying);
  ASSERT_EQ(flying.size(), 1u);
  auto* rb = flying[0]->GetComponent<eng::Rigidbody>();
  EXPECT_FALSE(rb->isKinematic());
  EXPECT_GT(rb->velocity().y, 25.f) << "thrown upward";
  EXPECT_GT(rb->velocity().z, 5.f) << "toward the target";
  EXPECT_EQ(flying[0]->transform()->parent(), nullptr);
  Seconds(1.1f);
  EXPECT_TRUE(e->isThrowState());
}

TEST_F(MonsterTest, NothingMovesBeforeTheLevelStartsThenAnAttackerPatrols) {
  auto* e = Spawn("Vezor");
  // Off the navmesh an agent reads as arrived; without one only the timers act.
  eng::DestroyImmediate(e->enemyAgent.get());
  eng::GameObject* route = eng::NewObject("Route");
  for (int i = 0; i < 2; ++i) eng::NewObject("P", &route->transform())->transform().SetPosition({5.f * i, 0, 30});
  e->SelectState(game::StateSelection::PATROL);
  e->SetUpDestination(&route->transform());
  Seconds(0.5f);
  EXPECT_EQ(e->targetIndex(), -1) << "waits for the level to start";
  gm->IsStartGame = true;
  Frames(1);
  EXPECT_EQ(e->targetIndex(), 0);
  // An attack lasts 4 s, then the walk goes on to the next target, and the
  // next attack is allowed 3 s after that walk began.
  e->Attacking();
  Seconds(3.9f);
  EXPECT_EQ(e->targetIndex(), 0);
  Seconds(0.2f);
  EXPECT_EQ(e->targetIndex(), 1);
}

TEST_F(MonsterTest, IncompleteSetUpsAreReportedOnceAndNeverCrash) {
  eng::LogCapture log;
  // No navigation agent, no hand to throw from, no throw targets.
  const eng::GameObject* tmpl = game::BuildMonsterTemplate("Vezor");
  eng::GameObject* copy = eng::Instantiate(*tmpl, {0, 0, 20}, glm::quat(1, 0, 0, 0));
  eng::DestroyImmediate(copy->GetComponent<eng::NavMeshAgent>());
  auto* e = copy->GetComponent<game::BaseEnemy>();
  e->rightArmPartList.clear();
  e->SelectState(game::StateSelection::IDLE);
  gm->IsStartGame = true;
  Seconds(1.f);
  for (int i = 0; i < 3; ++i) e->AttackToThrowing();
  EXPECT_EQ(log.CountContaining("no navigation agent", eng::LogLevel::Warning), 1u);
  EXPECT_EQ(log.CountContaining("cannot throw", eng::LogLevel::Warning), 1u);
  // A struck name no list holds changes nothing but health.
  e->SelectDestroy(game::DestroySelection::PART);
  e->HeathPoint = 40;
  e->TakeDamage(1, "NoSuchPiece");
  EXPECT_EQ(e->leftArmPartList.size(), 3u);
  EXPECT_FLOAT_EQ(e->HeathPoint, 39.f);

  // A thrower whose list is fine but whose targets are empty.
  auto* t = Spawn("Vezor");
  log.Clear();
  t->SelectState(game::StateSelection::IDLE);
  for (int i = 0; i < 3; ++i) t->AttackToThrowing();
  EXPECT_EQ(log.CountContaining("no throw targets", eng::LogLevel::Warning), 1u);
  std::vector<game::ThrownObject*> flying;
  engine.FindObjectsOfType(flying);
  EXPECT_TRUE(flying.empty());
}

TEST_F(MonsterTest, TheFlyerDropsABombEveryThreeSecondsUntilItDies) {
  auto* e = Spawn<game::FlyVezor>("FlyVezor");
  auto bombs = [&] {
    std::vector<game::ThrownObject*> v;
    engine.FindObjectsOfType(v);
    return v.size();
  };
  Seconds(4.f);
  EXPECT_EQ(bombs(), 0u) << "not before the level starts";
  gm->IsStartGame = true;
  Seconds(2.9f);
  EXPECT_EQ(bombs(), 0u);
  Seconds(0.2f);
  EXPECT_EQ(bombs(), 1u);
  e->TakeDamage(100, "Spine");
  game::SimplePool::ClearPool();
  size_t n = bombs();
  Seconds(4.f);
  EXPECT_EQ(bombs(), n) << "a dead flyer drops nothing";
}

}  // namespace
}  // namespace monsters
