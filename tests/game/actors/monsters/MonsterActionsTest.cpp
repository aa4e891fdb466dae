// What monsters do to the map: stomps, throws, bombs, and how they cope with
// incomplete set-ups.
#include "../../../engine/nav/NavTestWorld.h"
#include "MonsterFixture.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/actors/breakables/BrokenBuilding.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/actors/hostages/HostageTemplates.h"
#include "game/actors/monsters/ThrowObject.h"

namespace monsters {
namespace {

// The hostage is looked up among the children as well, so the caller gets the component wherever
// the template carries it. A missing template is reported by the expectation, but the next line
// still dereferences it.
game::BaseHostage* MakeHostage(glm::vec3 at) {
  const eng::GameObject* t = game::HostageTemplates::Get(game::HostageTemplates::kHostage);
  EXPECT_NE(t, nullptr);
  eng::GameObject* copy = eng::Instantiate(*t, at, glm::quat(1, 0, 0, 0));
  return copy->GetComponentInChildren<game::BaseHostage>();
}

TEST_F(MonsterTest, AStompCrushesAHostageUnderTheFoot) {
  auto* e = Spawn("Vezor", {0, 0, 0});
  e->transform()->SetRotation(glm::quat(1, 0, 0, 0));  // facing +Z
  // In front of the left foot, where the stomp comes down; clear of the
  // standing pose.
  const float k = game::LookOf(game::TypeEnemyIcon::Vezor).height;
  // Offsets are given for a monster of height 1 and scaled by the real height, so the hostage
  // stays in front of the left foot if the monster's size changes. The second one is as far
  // forward but 8 heights to the side, out of the stomp's reach.
  auto* h = MakeHostage(glm::vec3(-0.6f, 0.f, 1.6f) * k);
  auto* far = MakeHostage(glm::vec3(8.f, 0.f, 1.6f) * k);
  Seconds(0.5f);
  EXPECT_FALSE(h->isDieState()) << "standing still touches nobody";
  // The type has to be set before Attacking(), which chooses the attack clip from it.
  e->attackType = game::AttackAnimType::KillAttack;
  e->Attacking();
  Seconds(2.f);
  EXPECT_TRUE(h->isDieState());
  EXPECT_FALSE(far->isDieState());
  EXPECT_EQ(level->HostageAmount, 4);
}

// parent -> intact model (Apartment) + inactive brick version, in front of
// `at`.
struct Building {
  eng::GameObject* intact;
  eng::GameObject* bricks;
};
// All sizes are multiples of `k`, so the building keeps its proportions to the monster. The
// model's centre is 2.5k up and its box 5k high, which makes it stand from the root's height to 5k
// above it.
Building MakeBuilding(glm::vec3 at, float k) {
  eng::GameObject* root = eng::NewObject("Building");
  root->transform().SetPosition(at);
  eng::GameObject* intact = eng::NewObject("Model", &root->transform());
  intact->tag = "Apartment";
  intact->transform().SetLocalPosition(glm::vec3(0, 2.5f, 0) * k);
  intact->AddComponent<eng::BoxCollider>()->SetSize(glm::vec3(4, 5, 2) * k);
  // As the game's buildings: a trigger shell hears the kinematic bodies of a
  // monster that has not been hit.
  auto* shell = intact->AddComponent<eng::BoxCollider>();
  shell->SetTrigger(true);
  // The margin of 0.4 is the total per axis, so the shell reaches 0.2 past the solid box on each
  // side and is entered before the solid walls are. It is not scaled by `k`.
  shell->SetSize(glm::vec3(4, 5, 2) * k + glm::vec3(0.4f));
  intact->AddComponent<game::Apartment>();
  eng::GameObject* broken = eng::NewObject("Bricks", &root->transform());
  auto* bb = broken->AddComponent<game::BrokenBuilding>();
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* b = eng::NewObject("Brick" + std::to_string(i), &broken->transform());
    b->SetLayer(eng::layers::Brick);
    // The centres lie at x = -1.5, -0.5, 0.5 and 1.5, and each brick is 0.9 wide, so four of them
    // fill the 4-wide model with gaps of 0.1 and do not overlap (all times `k`).
    b->transform().SetLocalPosition(glm::vec3(-1.5f + static_cast<float>(i), 2.5f, 0) * k);
    b->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    b->AddComponent<eng::BoxCollider>()->SetSize(glm::vec3(0.9f, 5, 2) * k);
    // Each brick is also entered in the list by hand, which is where the building looks for the
    // bricks it can break.
    bb->brickList1.emplace_back(b->AddComponent<game::Brick>());
  }
  // Switched off last, once all the bricks exist; the intact model stands for the building until
  // it is broken.
  broken->SetActive(false);
  return {intact, broken};
}

TEST_F(MonsterTest, ABreakSwingSmashesTheBuildingInFront) {
  auto* e = Spawn("Vezor", {0, 0, 0});
  e->transform()->SetRotation(glm::quat(1, 0, 0, 0));  // facing +Z
  const float k = game::LookOf(game::TypeEnemyIcon::Vezor).height;
  // The model is 2k deep, so a centre at 3.4k puts its near wall at 2.4k and the shell 0.2 closer.
  // That is beyond the standing pose but within the swing.
  Building b = MakeBuilding(glm::vec3(0, 0, 3.4f) * k, k);
  Seconds(0.5f);
  EXPECT_TRUE(b.intact->activeSelf()) << "standing beside it breaks nothing";
  e->attackType = game::AttackAnimType::BreakAttack;
  e->Attacking();
  EXPECT_EQ(e->SlotClip(game::StateAnim::Attack)->name(), "monster_break");
  Seconds(2.f);
  // The swap shows as a pair: the intact model goes off and the bricks come on. Checking one alone
  // would miss a building that vanished or stood there twice.
  EXPECT_FALSE(b.intact->activeSelf());
  EXPECT_TRUE(b.bricks->activeSelf());
}

TEST_F(MonsterTest, AThrownObjectKillsHostagesWithinItsRadiusAndLandsOnce) {
  const eng::GameObject* tmpl = game::BuildMonsterTemplate("ThrowObject");
  auto* near = MakeHostage({2.f, 0.f, 0.f});
  auto* far = MakeHostage({9.f, 0.f, 0.f});
  // The cast is needed because the pool takes a non-const template while the builder hands out a
  // const one.
  eng::GameObject* rock = game::SimplePool::Spawn(const_cast<eng::GameObject*>(tmpl), {0, 3, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(rock, nullptr);
  auto* thrown = rock->GetComponent<game::ThrownObject>();
  EXPECT_FLOAT_EQ(thrown->radius, 3.f);
  // No ground exists yet, so the object cannot have landed and what follows comes from its flight
  // alone. It hangs at height 3, about 3.6 from the near hostage's feet (2 across, 3 down), so it
  // is the hostage's collider reaching upward that comes within the radius of 3.
  Frames(1);
  EXPECT_TRUE(near->IsBoom) << "caught in the blast along the flight";
  EXPECT_FALSE(far->IsBoom);
  // It falls onto the ground, explodes there and goes back to the pool.
  eng::GameObject* ground = eng::NewObject("Ground");
  ground->SetLayer(eng::layers::Ground);
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<eng::BoxCollider>()->SetSize({40, 1, 40});
  // Lets gravity take over. A fall of 3 units takes about 0.8 s at 9.81, well inside the 1.5 s
  // that follow.
  rock->GetComponent<eng::Rigidbody>()->SetKinematic(false);
  Seconds(1.5f);
  EXPECT_FALSE(rock->activeSelf()) << "returned to the pool after its first impact";
  // The component can still be read after the landing because the pool deactivates the object and
  // does not destroy it.
  EXPECT_TRUE(thrown->hasLanded());
}

TEST_F(MonsterTest, AThrowerHurlsItsObjectAtATargetAndMayThrowAgainASecondLater) {
  auto* e = Spawn("Vezor", {0, 0, 0});
  eng::GameObject* targets = eng::NewObject("Targets");
  eng::GameObject* t = eng::NewObject("T", &targets->transform());
  t->transform().SetPosition({0, 0, 30});
  e->SelectState(game::StateSelection::IDLE);
  // The children of the given transform become the targets, so one child gives a list of one.
  e->SetUpThrowTarget(&targets->transform());
  ASSERT_EQ(e->throwTargetList.size(), 1u);
  e->AttackToThrowing();
  // The throw uses up the permission to throw, and a timer gives it back after a second; the wait
  // of 1.1 s below ends just past that.
  EXPECT_FALSE(e->isThrowState());
  std::vector<game::ThrownObject*> flying;
  engine.FindObjectsOfType(flying);
  ASSERT_EQ(flying.size(), 1u);
  auto* rb = flying[0]->GetComponent<eng::Rigidbody>();
  EXPECT_FALSE(rb->isKinematic());
  EXPECT_GT(rb->velocity().y, 25.f) << "thrown upward";
  EXPECT_GT(rb->velocity().z, 5.f) << "toward the target";
  // Once thrown the object must have no parent, or it would go on following the hand that held it.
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
  // The index stays at -1 until a first target has been chosen.
  EXPECT_EQ(e->targetIndex(), -1) << "waits for the level to start";
  gm->IsStartGame = true;
  Frames(1);
  EXPECT_EQ(e->targetIndex(), 0);
  // An attack lasts 4 s, then the walk goes on to the next target, and the
  // next attack is allowed 3 s after that walk began.
  e->Attacking();
  // 3.9 s and a further 0.2 s bracket the 4 s attack: the target must be unchanged just before the
  // end and the next one just after it.
  Seconds(3.9f);
  EXPECT_EQ(e->targetIndex(), 0);
  Seconds(0.2f);
  EXPECT_EQ(e->targetIndex(), 1);
}

// With a baked navmesh the agent really walks, so here arrival moves the target on, not a timer.
// NO_ATTACK keeps attacks from interrupting the loop.
TEST_F(MonsterTest, OnTheNavmeshAPatrolOnlyMonsterWalksItsLoopOfTargets) {
  eng::NavMeshSystem nav(engine);
  nav.SetNavMesh(eng::NavMeshBuilder::Bake(navtest::Ground()).navMesh);
  auto* e = Spawn("Vezor", {0, 0, -8});
  eng::GameObject* route = eng::NewObject("Route");
  const glm::vec3 points[] = {{-8, 0, 0}, {8, 0, 0}};
  for (glm::vec3 p : points) eng::NewObject("P", &route->transform())->transform().SetPosition(p);
  e->SelectState(game::StateSelection::NO_ATTACK);
  e->SetUpDestination(&route->transform());
  gm->IsStartGame = true;
  std::vector<int> reached;
  for (int f = 0; f < 60 * 20; ++f) {
    Frames(1);
    // The index is used on `points` directly, so it must already be valid after the first frame
    // and the route must have the same points in the same order.
    const int i = e->targetIndex();
    const glm::vec3 d = e->transform()->position() - points[i];
    // Height is ignored and 2.5 units count as there. A point is noted just once per visit,
    // because the same index is not added twice in a row, so the list reads 0, 1, 0 for a walk out
    // and back.
    if (glm::length(glm::vec2(d.x, d.z)) < 2.5f && (reached.empty() || reached.back() != i)) reached.push_back(i);
  }
  ASSERT_GE(reached.size(), 3u) << "walked to both points and back";
  EXPECT_EQ(reached[0], 0);
  EXPECT_EQ(reached[1], 1);
  EXPECT_EQ(reached[2], 0);
}

TEST_F(MonsterTest, IncompleteSetUpsAreReportedOnceAndNeverCrash) {
  eng::LogCapture log;
  // No navigation agent, no hand to throw from, no throw targets.
  const eng::GameObject* tmpl = game::BuildMonsterTemplate("Vezor");
  eng::GameObject* copy = eng::Instantiate(*tmpl, {0, 0, 20}, glm::quat(1, 0, 0, 0));
  // Taken off before the first frame, so the monster starts without an agent, as a badly built one
  // would.
  eng::DestroyImmediate(copy->GetComponent<eng::NavMeshAgent>());
  auto* e = copy->GetComponent<game::BaseEnemy>();
  e->rightArmPartList.clear();
  e->SelectState(game::StateSelection::IDLE);
  gm->IsStartGame = true;
  Seconds(1.f);
  // Three tries must give one warning, which shows that the monster remembers having complained.
  for (int i = 0; i < 3; ++i) e->AttackToThrowing();
  EXPECT_EQ(log.CountContaining("no navigation agent", eng::LogLevel::Warning), 1u);
  EXPECT_EQ(log.CountContaining("cannot throw", eng::LogLevel::Warning), 1u);
  // A struck name no list holds changes nothing but health.
  e->SelectDestroy(game::DestroySelection::PART);
  // Health of 40 is low enough for a known limb to be severed, so the unknown name is what spares
  // the arm. The damage still counts: 40 - 1 = 39.
  e->HeathPoint = 40;
  e->TakeDamage(1, "NoSuchPiece");
  EXPECT_EQ(e->leftArmPartList.size(), 3u);
  EXPECT_FLOAT_EQ(e->HeathPoint, 39.f);

  // A thrower whose list is fine but whose targets are empty.
  auto* t = Spawn("Vezor");
  // Emptied so that the count below covers this monster alone.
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
  // Bombs are counted by searching the engine, so one that has exploded and left the scene no
  // longer counts.
  auto bombs = [&] {
    std::vector<game::ThrownObject*> v;
    engine.FindObjectsOfType(v);
    return v.size();
  };
  // Longer than the 3 s interval, so a timer that already ran before the start would have dropped
  // a bomb by now.
  Seconds(4.f);
  EXPECT_EQ(bombs(), 0u) << "not before the level starts";
  gm->IsStartGame = true;
  Seconds(2.9f);
  EXPECT_EQ(bombs(), 0u);
  Seconds(0.2f);
  EXPECT_EQ(bombs(), 1u);
  e->TakeDamage(100, "Spine");
  // The pool is emptied and the count taken after the death, so `n` covers what remains and the
  // last check shows only whether new bombs appear.
  game::SimplePool::ClearPool();
  size_t n = bombs();
  Seconds(4.f);
  EXPECT_EQ(bombs(), n) << "a dead flyer drops nothing";
}

}  // namespace
}  // namespace monsters
