// Agents walking the navmesh: arrival, stopping distance, obstacles, orders
// and the game clock.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"

namespace {

// Walks agents over a small baked ground by running engine frames, then checks both what they
// report and where they really stand. Install bakes the ground and hands the mesh to the nav
// system, Spawn places an agent on it, and frames then carry out its orders, so a test that needs
// a mesh calls Install before Spawn. A destination is accepted at once but its path appears only
// on a later frame, which is why the tests wait through RunUntil and not for a fixed time.
class NavAgents : public ::testing::Test {
 protected:
  void Install(bool house) {
    eng::NavBakeResult r = eng::NavMeshBuilder::Bake(navtest::Ground(house));
    ASSERT_TRUE(r.ok()) << r.error;
    nav.SetNavMesh(std::move(r.navMesh));
  }
  // The position is set before the component is added, so the agent is on the mesh as soon as
  // Spawn returns, with no frame in between.
  eng::NavMeshAgent* Spawn(const glm::vec3& at, const char* name = "Walker") {
    eng::GameObject* go = eng::NewObject(name);
    go->transform().SetPosition(at);
    return go->AddComponent<eng::NavMeshAgent>();
  }
  // Frames until `done` holds (at most `seconds` of 1/60 s frames); false on time-out.
  template <class F>
  bool RunUntil(F done, float seconds = 20.f) {
    // The default 20 s gives 1200 frames. The condition is tested before each frame, so one that
    // already holds runs none.
    for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
      if (done()) return true;
      engine.Frame();
    }
    return done();
  }

  eng::Engine engine;
  // Built from the engine, so it must stay declared after it; it is then also destroyed first.
  eng::NavMeshSystem nav{engine};
};

// Also true for an agent that never had a destination, since its remaining distance is 0, so give
// the order before waiting on this.
bool Arrived(const eng::NavMeshAgent* a) { return !a->pathPending() && a->remainingDistance() < 0.1f; }

TEST_F(NavAgents, ReachesItsTargetReportingPathPendingAndRemainingDistance) {
  Install(false);
  eng::NavMeshAgent* a = Spawn({-10.f, 0.f, 0.f});
  ASSERT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(a->pathPending());
  EXPECT_EQ(a->remainingDistance(), 0.f) << "no destination yet";

  ASSERT_TRUE(a->SetDestination({10.f, 0.f, 0.f}));
  EXPECT_TRUE(a->pathPending()) << "the path is computed on the next simulation step";
  EXPECT_TRUE(std::isinf(a->remainingDistance()));

  engine.Frame();
  EXPECT_FALSE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  const float first = a->remainingDistance();
  EXPECT_NEAR(first, 20.f, 0.5f);
  // It moves toward the target and turns to face its way.
  engine.RunFrames(60);
  const float later = a->remainingDistance();
  EXPECT_LT(later, first - 2.f);
  EXPECT_NEAR(later, glm::distance(a->transform()->position(), glm::vec3(10.f, 0.f, 0.f)), 0.1f);
  EXPECT_GT(glm::dot(a->transform()->forward(), glm::vec3(1.f, 0.f, 0.f)), 0.95f);

  ASSERT_TRUE(RunUntil([&] { return Arrived(a); }));
  // Arrived already holds at 0.1 m; half a second more lets the agent close the gap to the 0.06 m
  // asked for below.
  engine.RunFrames(30);
  EXPECT_LT(glm::distance(a->transform()->position(), glm::vec3(10.f, 0.f, 0.f)), 0.06f) << "feet on the ground too";
  EXPECT_EQ(glm::length(a->velocity()), 0.f) << "at rest once arrived";
  EXPECT_TRUE(a->hasPath());
}

TEST_F(NavAgents, StopsAtItsStoppingDistance) {
  Install(false);
  for (float stop : {1.f, 4.f}) {
    eng::NavMeshAgent* a = Spawn({-10.f, 0.f, 5.f});
    a->stoppingDistance = stop;
    ASSERT_TRUE(a->SetDestination({10.f, 0.f, 5.f}));
    // What game code waits for.
    ASSERT_TRUE(RunUntil([&] { return !a->pathPending() && a->remainingDistance() < stop + 1e-3f; })) << stop;
    engine.RunFrames(60);
    const float gap = glm::distance(a->transform()->position(), glm::vec3(10.f, 0.f, 5.f));
    // Stopped about one frame's walk inside the stopping distance, and stays.
    EXPECT_LE(gap, stop + 1e-3f) << stop;
    EXPECT_GE(gap, stop - 0.2f) << stop;
    EXPECT_NEAR(a->remainingDistance(), gap, 0.05f) << stop;
    // The next agent walks the same line, so this one must not be left standing near its end.
    eng::DestroyImmediate(a->gameObject());
  }
}

TEST_F(NavAgents, WalksAroundAnUnwalkableHouse) {
  Install(true);
  eng::NavMeshAgent* a = Spawn({-10.f, 0.f, 0.f});
  a->speed = 6.f;
  ASSERT_TRUE(a->SetDestination({10.f, 0.f, 0.f}));
  engine.Frame();
  // The shortest way round the corners at z = 8 is 11.3 + 4 + 11.3 = 26.6 m, against 20 m straight
  // through.
  EXPECT_GT(a->remainingDistance(), 26.f) << "the path goes round the 16 m long house";
  bool entered = false;
  ASSERT_TRUE(RunUntil([&] {
    glm::vec3 p = a->transform()->position();
    // Gathered over every frame, because a short cut through the house would not show in the final
    // position.
    entered |= std::abs(p.x) < 2.f && std::abs(p.z) < 8.f;
    return Arrived(a);
  }));
  EXPECT_FALSE(entered);
}

TEST_F(NavAgents, StoppedOrSlowedToZeroOrPausedAgentsStandStill) {
  Install(false);
  eng::NavMeshAgent* a = Spawn({-10.f, 0.f, 0.f});
  a->acceleration = 100.f;  // brakes within a frame
  ASSERT_TRUE(a->SetDestination({10.f, 0.f, 0.f}));
  engine.RunFrames(30);

  auto standsStill = [&](const char* why) {
    // Five frames to come to rest before the first position is taken.
    engine.RunFrames(5);
    const glm::vec3 before = a->transform()->position();
    engine.RunFrames(30);
    const glm::vec3 after = a->transform()->position();
    EXPECT_LT(glm::distance(before, after), 1e-3f) << why;
    EXPECT_FALSE(std::isnan(after.x)) << why;
  };
  a->Stop();
  standsStill("stopped");
  EXPECT_TRUE(a->hasPath()) << "stopping keeps the path";
  a->Resume();
  a->speed = 0.f;  // a hit monster
  standsStill("speed 0");
  a->speed = 3.5f;
  engine.clock().timeScale = 0.f;
  standsStill("time scale 0");
  engine.clock().timeScale = 1.f;
  // No new destination is given, so arriving shows that the order outlived all three halts.
  EXPECT_TRUE(RunUntil([&] { return Arrived(a); }));
}

TEST_F(NavAgents, OffMeshAgentsRefuseOrdersUntilWarpedOrMovedOntoTheMesh) {
  Install(false);
  eng::NavMeshAgent* a = Spawn({200.f, 0.f, 0.f}, "Lost");
  EXPECT_FALSE(a->isOnNavMesh());
  {
    eng::LogCapture log;
    EXPECT_FALSE(a->SetDestination({0.f, 0.f, 0.f}));
    EXPECT_EQ(log.CountContaining("Lost", eng::LogLevel::Warning), 1u);
  }
  EXPECT_FALSE(a->Warp({0.f, 30.f, 0.f}));
  ASSERT_TRUE(a->Warp({5.f, 0.5f, 5.f}));
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->transform()->position().y, 0.f, 0.3f) << "snapped onto the surface";

  // Moving the object is a warp too, and the walk continues from there.
  ASSERT_TRUE(a->SetDestination({15.f, 0.f, 5.f}));
  engine.RunFrames(10);
  a->transform()->SetPosition({-15.f, 0.f, -5.f});
  engine.Frame();
  // About 31.6 m from the new place; from the old one only some 10 m were left.
  EXPECT_NEAR(a->remainingDistance(), glm::distance(glm::vec3(-15.f, 0.f, -5.f), glm::vec3(15.f, 0.f, 5.f)), 1.f);
  EXPECT_TRUE(RunUntil([&] { return Arrived(a); }));

  // Disabled agents leave the mesh and forget their path.
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
}

TEST(NavSystem, AgentsEnabledBeforeTheSystemJoinIt) {
  eng::Engine engine;
  eng::GameObject* go = eng::NewObject("Early");
  go->transform().SetPosition({1.f, 0.f, 1.f});
  auto* a = go->AddComponent<eng::NavMeshAgent>();
  eng::NavMeshSystem nav(engine);
  EXPECT_FALSE(a->isOnNavMesh());
  nav.SetNavMesh(eng::NavMeshBuilder::Bake(navtest::Ground()).navMesh);
  EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavAgents, CopiesOfATemplateStartOffTheirOriginalsPath) {
  Install(false);
  eng::GameObject* tpl = eng::NewTemplate("MonsterTemplate");
  tpl->AddComponent<eng::NavMeshAgent>()->speed = 7.f;
  eng::GameObject* copy = eng::Instantiate(*tpl, glm::vec3(3.f, 0.f, 3.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  auto* a = copy->GetComponent<eng::NavMeshAgent>();
  EXPECT_EQ(a->speed, 7.f);
  EXPECT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination({-3.f, 0.f, 3.f}));
  eng::DestroyImmediate(copy);
  // The template's own agent is not counted, only the copy's was.
  EXPECT_EQ(nav.agentCount(), 0u);
  // The copy was destroyed with its path still pending; these frames must run without it.
  engine.RunFrames(3);
}

}  // namespace
