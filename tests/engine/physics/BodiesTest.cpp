// Rigid bodies: forces and explosions, kinematic toggles, time scale,
// sleeping, compounds, joints, and bad input.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/BlockPool.h"
#include "engine/physics/BulletAllocator.h"

namespace physics_test {
namespace {

using eng::ForceMode;

TEST_F(PhysicsTest, ExplosionVelocityChangeFallsOffLinearlyToTheRadius) {
  struct Case {
    float distance, expectedSpeed;
  };
  // Force 10, radius 4: full at the centre, none beyond the radius.
  const Case cases[] = {{1.f, 7.5f}, {2.f, 5.f}, {3.f, 2.5f}, {3.99f, 0.025f}, {4.5f, 0.f}};
  // One ball is alive at a time, so each case sees the blast alone. Speed is 10 * (1 - d / 4): at
  // 1 m that is 7.5, at 3.99 m 0.025, and at 4.5 m the factor would be negative, so zero is
  // expected instead of a pull inwards.
  for (const Case& k : cases) {
    eng::GameObject* g = Ball("Brick", {k.distance, 10, 0});
    auto* rb = g->GetComponent<eng::Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddExplosionForce(10.f, {0, 10, 0}, 4.f, 0.f, ForceMode::VelocityChange);
    // Read back with no step in between: a VelocityChange push must show in velocity() at once.
    glm::vec3 v = rb->velocity();
    EXPECT_NEAR(glm::length(v), k.expectedSpeed, 1e-3f) << "at " << k.distance;
    // The 4.5 m case has zero speed, and dividing by its length would give NaN instead of a
    // direction.
    if (k.expectedSpeed > 0) {
      EXPECT_NEAR(v.x / glm::length(v), 1.f, 1e-4f);  // straight away from the centre
    }
    eng::DestroyImmediate(g);
  }
}

TEST_F(PhysicsTest, ExplosionUpwardModifierLiftsBodiesBesideTheCentre) {
  auto* rb = Ball("Brick", {2, 0, 0})->GetComponent<eng::Rigidbody>();
  rb->SetMass(4.f);
  // At 2 m of 4 the falloff is 0.5, so the impulse is 10, and over a mass of 4 that gives 2.5 m/s.
  // The upward modifier changes the direction only, not this size.
  rb->AddExplosionForce(20.f, {0, 0, 0}, 4.f, 2.f, ForceMode::Impulse);
  glm::vec3 v = rb->velocity();
  // Falloff from the true centre (distance 2 of 4), direction from 2 below it.
  EXPECT_NEAR(glm::length(v), 20.f * 0.5f / 4.f, 1e-3f);
  // Measured from (0, -2, 0), the ball at (2, 0, 0) lies along (2, 2, 0), so the 2.5 m/s splits
  // evenly into about 1.77 on each axis.
  EXPECT_NEAR(v.x, v.y, 1e-4f);
  // Equal components would also pass if both were negative, so the sign is checked on its own.
  EXPECT_GT(v.y, 0.f);
}

// The four modes differ in whether they divide by mass and whether they multiply by time. With
// these inputs the speeds are 0.1, 0.2, 5 and 10, far enough apart that a mixed-up mode cannot
// pass as another.
TEST_F(PhysicsTest, ForceModesScaleByMassAndTime) {
  struct Case {
    ForceMode mode;
    float expectedSpeedAfterOneStep;
  };
  // Mass 2, push of 10 along X, one step of 0.02 s, no gravity.
  const Case cases[] = {{ForceMode::Force, 10.f / 2.f * 0.02f},
                        {ForceMode::Acceleration, 10.f * 0.02f},
                        {ForceMode::Impulse, 10.f / 2.f},
                        {ForceMode::VelocityChange, 10.f}};
  for (const Case& k : cases) {
    eng::GameObject* g = Ball("Body", {0, 0, 0});
    auto* rb = g->GetComponent<eng::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(2.f);
    rb->SetAngularDrag(0.f);
    rb->AddForce({10, 0, 0}, k.mode);
    // The world is stepped directly, not through engine frames, so that exactly one step of 0.02 s
    // lies between push and reading. Force and Acceleration need that step to become speed.
    world.Step(0.02f);
    EXPECT_NEAR(rb->velocity().x, k.expectedSpeedAfterOneStep, 1e-4f) << static_cast<int>(k.mode);
    eng::DestroyImmediate(g);
  }
  // Angular velocity change, as thrown objects get.
  auto* rb = Ball("Spinner", {0, 0, 0})->GetComponent<eng::Rigidbody>();
  // VelocityChange leaves inertia out for torque as it leaves mass out for force: 5 goes in and 5
  // comes out, with no step run.
  rb->AddTorque({5, 0, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb->angularVelocity().x, 5.f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyHoldsUntilSwitchedThenFallsAndTakesAPushAtOnce) {
  eng::GameObject* g = Ball("Thrown", {0, 10, 0});
  auto* rb = g->GetComponent<eng::Rigidbody>();
  rb->SetKinematic(true);
  // The push must be dropped, not stored. Had it been kept for later, the body would leave with a
  // Z speed of 103 instead of the 3 checked after the switch.
  rb->AddForce({0, 0, 100}, ForceMode::VelocityChange);  // ignored while kinematic
  RunGameSeconds(0.5f);
  EXPECT_FLOAT_EQ(g->transform().position().y, 10.f);
  EXPECT_FLOAT_EQ(g->transform().position().z, 0.f);

  rb->SetKinematic(false);
  rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity().z, 3.f, 1e-4f);
  // Half a second of free fall drops about 1.23 m, and 3 m/s carries it about 1.5 m along Z. The
  // limits of 9 and 1 below leave room for a step more or less.
  RunGameSeconds(0.5f);
  EXPECT_LT(g->transform().position().y, 9.f);
  EXPECT_GT(g->transform().position().z, 1.f);

  // And back: it stops where it is.
  rb->SetKinematic(true);
  // Taken after the switch and compared exactly: the speed gathered in the fall must be gone, or
  // the body would drift on from here.
  glm::vec3 held = g->transform().position();
  RunGameSeconds(0.5f);
  EXPECT_EQ(g->transform().position(), held);
  EXPECT_EQ(rb->velocity(), glm::vec3(0.f));
}

TEST_F(PhysicsTest, MovedKinematicBodyWakesAndPushesADynamicOne) {
  Ground();
  eng::GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<eng::Rigidbody>();
  // The pusher's right face starts at x = -1.5 and the crate's left face at x = -0.5, so there is
  // a 1 m gap to close before they touch.
  eng::GameObject* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
  auto* rb = pusher->AddComponent<eng::Rigidbody>();
  rb->SetKinematic(true);
  RunGameSeconds(3.f);  // both come to rest and sleep
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_TRUE(crate->GetComponent<eng::Rigidbody>()->IsSleeping());

  for (int i = 1; i <= 50; ++i) {
    // Each target is worked out from the start, not added to the last one, so rounding does not
    // build up over the 50 moves. A move of 0.04 m per 0.02 s step is 2 m/s, and the last target
    // is x = 0.
    rb->MovePosition({-2.f + 0.04f * static_cast<float>(i), 0.5f, 0});
    world.Step(0.02f);
  }
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_NEAR(pusher->transform().position().x, 0.f, 1e-4f);
  // With the pusher at x = 0 its right face is at 0.5, so a crate of half width 0.5 must have its
  // centre near 1 or beyond. The 0.9 allows for a little overlap in the contact.
  EXPECT_GT(crate->transform().position().x, 0.9f);  // shoved ahead
}

TEST_F(PhysicsTest, SteadyPlayTakesNothingMoreFromTheHeapForBullet) {
  // If Bullet's memory did not come through this allocator, the count compared at the end would
  // stand still whatever Bullet did, and the test would prove nothing.
  ASSERT_TRUE(eng::physics::BulletAllocatorInstalled());
  Ground();
  // Walkers that never rest, crates that keep being knocked about and pairs
  // that come and go: the churn Bullet allocates for.
  std::vector<eng::Rigidbody*> walkers;
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* w = Box("Walker" + std::to_string(i), {-6.f + 4.f * static_cast<float>(i), 1, 0}, {1, 2, 1});
    walkers.push_back(w->AddComponent<eng::Rigidbody>());
    walkers.back()->SetKinematic(true);
  }
  // The crates stand 1 m apart in a row at z = 1.5, which the walkers' paths reach at the far end
  // of their swing, so the row is struck again and again.
  for (int i = 0; i < 12; ++i)
    Box("Crate" + std::to_string(i), {-6.f + static_cast<float>(i), 0.5f, 1.5f}, {0.8f, 0.8f, 0.8f})
        ->AddComponent<eng::Rigidbody>();
  // The step number carries on between calls through `from`, so the second lap starts where the
  // first ended. A restart at zero would make the walkers jump and create pairs that steady play
  // does not.
  auto walk = [&](int steps, int from) {
    for (int s = from; s < from + steps; ++s) {
      for (size_t i = 0; i < walkers.size(); ++i) {
        // Each walker runs an ellipse of 2 m by 1.5 m, one radian behind its neighbour. A full
        // turn takes about 314 steps, so 400 steps cover the whole path at least once.
        const float t = static_cast<float>(s) * 0.02f + static_cast<float>(i);
        walkers[i]->MovePosition({-6.f + 4.f * static_cast<float>(i) + 2.f * std::sin(t), 1, 1.5f * std::cos(t)});
      }
      world.Step(0.02f);
    }
  };
  walk(400, 0);  // the free lists reach the scene's peak
  // Read only after the warm-up, since the first lap may still grow the pools. From here even one
  // more call to the heap fails the test.
  const size_t warm = eng::BlockPoolHeapCalls();
  walk(400, 400);
  EXPECT_EQ(eng::BlockPoolHeapCalls(), warm);
}

TEST_F(PhysicsTest, NothingMovesAtTimeScaleZero) {
  eng::GameObject* g = Ball("Ball", {0, 10, 0});
  g->GetComponent<eng::Rigidbody>()->SetVelocity({1, 2, 3});
  eng::Time::SetTimeScale(0.f);
  // Frames are counted directly because RunGameSeconds divides by the time scale, which is zero
  // here.
  engine.RunFrames(120);
  EXPECT_EQ(g->transform().position(), glm::vec3(0, 10, 0));
  // Compared exactly: even one step would have added gravity to the Y speed.
  EXPECT_EQ(g->GetComponent<eng::Rigidbody>()->velocity(), glm::vec3(1, 2, 3));
}

TEST_F(PhysicsTest, SlowMotionFollowsTheSameTrajectoryOnGameTime) {
  // The same throw in normal time (step 0.02) and in the last-shot slow
  // motion (scale 0.05, step 0.001), compared at the same game times.
  // Each sample is taken at the physics time reached (steps done x step).
  struct Sample {
    float t;
    glm::vec3 p;
  };
  // Sets both the scale and the step on each call, since the time settings stay as the previous
  // throw left them. In both runs step / scale is 0.02 s of real time, so slow motion costs no
  // more steps per frame.
  auto throwAndTrace = [&](float scale, float step) {
    eng::GameObject* g = Ball("Shot", {0, 0, 0});
    g->SetLayer(eng::layers::Bullet);
    g->GetComponent<eng::Rigidbody>()->SetVelocity({0, 8, 20});
    eng::Time::SetTimeScale(scale);
    eng::Time::SetFixedDeltaTime(step);
    // Both throws run on one engine clock, so times are kept relative to the start of the throw.
    // Otherwise the second trace could not be set against the same parabola.
    const double start = eng::Time::fixedTime();
    std::vector<Sample> trace;
    for (int i = 0; i < 4; ++i) {
      RunGameSeconds(0.25f);
      trace.push_back({static_cast<float>(eng::Time::fixedTime() - start), g->transform().position()});
    }
    eng::DestroyImmediate(g);
    return trace;
  };
  auto parabola = [](float t) { return glm::vec3(0, 8 * t - 0.5f * 9.81f * t * t, 20 * t); };
  const double realBefore = eng::Time::realtimeSinceStartup();
  std::vector<Sample> normal = throwAndTrace(1.f, 0.02f);
  const double realMid = eng::Time::realtimeSinceStartup();
  std::vector<Sample> slow = throwAndTrace(0.05f, 0.001f);
  // One game second at scale 0.05 takes 20 real ones, hence the factor of 20 between the two runs.
  EXPECT_NEAR(eng::Time::realtimeSinceStartup() - realMid, 20.0 * (realMid - realBefore), 0.1);
  // Four samples of 0.25 s should reach about 1 s, less at most a little for steps still due.
  // Without this check a run that hardly stepped would match the parabola near t = 0 and pass.
  ASSERT_GT(normal.back().t, 0.95f);
  ASSERT_GT(slow.back().t, 0.95f);
  for (size_t i = 0; i < normal.size(); ++i) {
    // Stepping adds g*t*step/2 of drop: 5 cm at 1 s for the normal step.
    for (auto [s, step] : {std::pair{normal[i], 0.02f}, std::pair{slow[i], 0.001f}}) {
      glm::vec3 exact = parabola(s.t);
      // Nothing accelerates the ball along Z, so stepping adds no error there and the plain
      // formula holds for both step sizes.
      EXPECT_NEAR(s.p.z, exact.z, 1e-3f) << "t " << s.t;
      // Speed is updated before position, so after n steps the fall is g * step^2 * n(n + 1) / 2,
      // which is g*t^2/2 plus g*t*step/2. At t = 1 the extra part is about 0.098 m for a step of
      // 0.02 and 0.005 m for 0.001.
      EXPECT_NEAR(s.p.y, exact.y - 9.81f * s.t * step / 2, 1e-3f) << "t " << s.t << " step " << step;
    }
  }
}

TEST_F(PhysicsTest, GravityCanBeSwitchedPerBodyAndForTheWorld) {
  auto* floating = Ball("Floating", {0, 10, 0})->GetComponent<eng::Rigidbody>();
  floating->SetUseGravity(false);
  eng::GameObject* falling = Ball("Falling", {5, 10, 0});
  RunGameSeconds(0.5f);
  EXPECT_FLOAT_EQ(floating->transform()->position().y, 10.f);
  EXPECT_LT(falling->transform().position().y, 9.f);

  eng::Physics::SetGravity({0, 0, 0});
  float y = falling->transform().position().y;
  float vy = falling->GetComponent<eng::Rigidbody>()->velocity().y;
  RunGameSeconds(0.5f);
  // Without gravity the ball coasts at the speed it had, roughly -4.9 m/s, so it drops about 2.45
  // m more. Zeroing gravity must not stop a moving body.
  EXPECT_NEAR(falling->transform().position().y, y + vy * 0.5f, 0.05f);
  // Turning gravity on for a body must give it the world's present value, zero, and not the one in
  // force when the body was made.
  floating->SetUseGravity(true);
  RunGameSeconds(0.5f);
  EXPECT_FLOAT_EQ(floating->transform()->position().y, 10.f);  // the world has none now
}

TEST_F(PhysicsTest, FrozenAxesHoldUnderGravityAndPushes) {
  auto* rb = Ball("Hostage", {0, 5, 0})->GetComponent<eng::Rigidbody>();
  rb->SetConstraints(eng::kFreezePositionY | eng::kFreezeRotation);
  // The push is along X, an axis left free, so it must act in full: 2 m/s for 1 s gives x = 2.
  // Gravity and the torque both act on frozen axes and must leave no trace.
  rb->AddForce({2, 0, 0}, ForceMode::VelocityChange);
  rb->AddTorque({0, 0, 9}, ForceMode::VelocityChange);
  RunGameSeconds(1.f);
  EXPECT_FLOAT_EQ(rb->transform()->position().y, 5.f);
  EXPECT_NEAR(rb->transform()->position().x, 2.f, 0.05f);
  EXPECT_EQ(rb->angularVelocity(), glm::vec3(0.f));
}

TEST_F(PhysicsTest, RestingBodySleepsAndWakesWhenPushed) {
  Ground();
  eng::GameObject* g = Ball("Coin", {0, 0.5f, 0});
  auto* rb = g->GetComponent<eng::Rigidbody>();
  RunGameSeconds(3.f);
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(rb->IsSleeping());
  // From 0.5 m, 5 m/s upwards for 0.2 s less about 0.2 m of fall gives roughly 1.3 m, clear of the
  // 1 m limit.
  RunGameSeconds(0.2f);
  EXPECT_GT(g->transform().position().y, 1.f);
  // The ball is in the air and still moving here: a sleep asked for by code takes effect at once,
  // without the body having come to rest.
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsTest, ChildCollidersMakeOneCompoundBody) {
  Ground();
  eng::GameObject* prop = eng::NewObject("Prop");
  prop->transform().SetPosition({0, 3, 0});
  // The body is added before any collider exists, so the legs made below have to join a body that
  // is already there.
  prop->AddComponent<eng::Rigidbody>();
  auto* propLog = prop->AddComponent<Recorder>();
  for (float x : {-1.f, 1.f}) {
    eng::GameObject* leg = eng::NewObject("Leg", &prop->transform());
    leg->transform().SetLocalPosition({x, 0, 0});
    leg->AddComponent<eng::BoxCollider>()->SetSize({0.5f, 1, 0.5f});
  }
  RunGameSeconds(2.f);
  // It lands on both legs, level, with the children carried along.
  EXPECT_NEAR(prop->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(prop->transform().GetChild(0)->position().x, -1.f, 0.05f);
  EXPECT_NEAR(prop->transform().GetChild(1)->position().y, 0.5f, 0.03f);
  // The legs make no bodies of their own, and the ground, having no Rigidbody, is not counted.
  EXPECT_EQ(world.bodyCount(), 1);
  // The body's object hears of its parts' contacts: one per leg.
  EXPECT_EQ(propLog->Count("CollisionEnter"), 2);
  EXPECT_EQ(propLog->First("CollisionEnter")->other, "Ground");

  // One collider off the object's origin: the body turns about the collider.
  eng::GameObject* bone = eng::NewObject("Bone");
  bone->transform().SetPosition({10, 3, 0});
  auto* box = bone->AddComponent<eng::BoxCollider>();
  box->SetCenter({0, -1, 0});
  bone->AddComponent<eng::Rigidbody>()->SetAngularVelocity({0, 0, 3});
  eng::RaycastHit hit;
  // No step has run since the bone was made, so the query itself must bring it in. The box centre
  // is at 3 - 1 = 2, and half of its 1 m height puts the top at 2.5.
  ASSERT_TRUE(eng::Physics::Raycast({10, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
  RunGameSeconds(3.f);
  // It rests on a face, its box on the ground, the object 1 m from the box centre.
  glm::vec3 boxCentre = bone->transform().TransformPoint({0, -1, 0});
  EXPECT_NEAR(boxCentre.y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::distance(bone->transform().position(), boxCentre), 1.f, 1e-3f);
  // The query point is 5 m above the box centre, so the nearest point is on the top face at 0.5 +
  // 0.5 = 1. This shows that ClosestPoint follows the collider's offset and turn too.
  EXPECT_NEAR(box->ClosestPoint(boxCentre + glm::vec3(0, 5, 0)).y, 1.f, 0.03f);
}

TEST_F(PhysicsTest, JointsHoldLimbsAtTheirAnchorWithinTheirLimits) {
  // A ragdoll bone: the object sits at the joint, its 2 m capsule hangs
  // below it, and it is kicked sideways.
  auto limb = [&](const char* name, float x, glm::vec3 kick) {
    eng::GameObject* g = eng::NewObject(name);
    g->transform().SetPosition({x, 10, 0});
    auto* capsule = g->AddComponent<eng::CapsuleCollider>();
    capsule->SetRadius(0.2f);
    capsule->SetCenter({0, -1, 0});
    g->AddComponent<eng::Rigidbody>()->SetVelocity(kick);
    return g;
  };
  // The torso's underside is at 10.5 - 0.5 = 10, the height of the forearm's own origin, so the
  // hinge anchor lies where the two meet.
  eng::GameObject* torso = Box("Torso", {0, 10.5f, 0}, {1, 1, 1});
  auto* torsoBody = torso->AddComponent<eng::Rigidbody>();
  torsoBody->SetKinematic(true);
  eng::GameObject* forearm = limb("Forearm", 0, {4, 0, 0});
  auto* hinge = forearm->AddComponent<eng::HingeJoint>();
  hinge->Connect(torsoBody, {0, 0, 0}, {0, 0, 1});  // swings in the XY plane only
  hinge->SetLimits(-30, 30);
  eng::GameObject* thigh = limb("Thigh", 5, {0, 0, 4});
  auto* cone = thigh->AddComponent<eng::CharacterJoint>();
  cone->Connect(nullptr, {0, 0, 0}, {0, 1, 0});  // to the world
  cone->SetLimits(10, 20, 20);

  // The largest angles are kept over all 100 steps because the limbs swing back afterwards, and a
  // single reading at the end could miss the moment at which a limit was met.
  float maxHinge = 0, maxCone = 0;
  for (int i = 0; i < 100; ++i) {
    world.Step(0.02f);
    for (auto [g, top] : {std::pair{forearm, glm::vec3(0, 10, 0)}, std::pair{thigh, glm::vec3(5, 10, 0)}})
      EXPECT_NEAR(glm::distance(g->transform().position(), top), 0.f, 0.05f) << g->name;
    glm::vec3 up = forearm->transform().up();
    EXPECT_NEAR(up.z, 0.f, 0.01f);
    // The limb's up axis starts along Y, so acos(up.y) is its swing: 0.866 means 30 degrees.
    // Rounding can push up.y just past 1, where acos gives NaN, hence the clamp.
    maxHinge = std::max(maxHinge, glm::degrees(std::acos(std::clamp(up.y, -1.f, 1.f))));
    maxCone = std::max(maxCone, glm::degrees(std::acos(std::clamp(thigh->transform().up().y, -1.f, 1.f))));
  }
  EXPECT_TRUE(hinge->active());
  EXPECT_TRUE(cone->active());
  // Reached the limits, and past them only by their softness.
  EXPECT_GT(maxHinge, 25.f);
  EXPECT_LT(maxHinge, 35.f);
  EXPECT_GT(maxCone, 15.f);
  EXPECT_LT(maxCone, 27.f);

  // Disabling the partner releases the joint; enabling it again rejoins.
  torso->SetActive(false);
  EXPECT_FALSE(hinge->active());
  const float before = forearm->transform().position().y;
  EXPECT_NEAR(before, 10.f, 0.05f);
  // A free fall of 0.2 s covers about 0.2 m, so a drop of more than 0.15 m means that nothing
  // holds the limb any longer.
  RunGameSeconds(0.2f);
  EXPECT_LT(forearm->transform().position().y, before - 0.15f);
  torso->SetActive(true);
  world.Step(0.02f);
  EXPECT_TRUE(hinge->active());
}

TEST_F(PhysicsTest, BadShapesAreLoggedAndLeftOutOfPhysics) {
  eng::LogCapture log;
  struct Case {
    const char* name;
    std::function<void(eng::GameObject*)> add;
  };
  const Case cases[] = {
      {"ZeroBox",
       [](eng::GameObject* g) {
         g->AddComponent<eng::BoxCollider>()->SetSize({0, 1, 1});
       }},
      {"NegativeBox",
       [](eng::GameObject* g) {
         g->AddComponent<eng::BoxCollider>()->SetSize({1, -2, 1});
       }},
      {"ZeroSphere", [](eng::GameObject* g) { g->AddComponent<eng::SphereCollider>()->SetRadius(0); }},
      {"NegativeCapsule", [](eng::GameObject* g) { g->AddComponent<eng::CapsuleCollider>()->SetRadius(-1); }},
      {"EmptyMesh", [](eng::GameObject* g) { g->AddComponent<eng::MeshCollider>(); }},
      {"FlatMesh",
       [](eng::GameObject* g) {
         // All four points have y = 0, so the shape has area but no volume.
         g->AddComponent<eng::MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}},
                                                       {0, 1, 2, 1, 3, 2});
       }},
      {"BadIndexMesh",
       [](eng::GameObject* g) {
         // Only four vertices are given, so index 9 points past the end of the list.
         g->AddComponent<eng::MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 9});
       }},
  };
  for (const Case& k : cases) {
    eng::GameObject* g = eng::NewObject(k.name);
    // The shape is put right in the path of the ray below, so a miss can only mean that it was
    // left out, not that the ray passed it by.
    g->transform().SetPosition({0, 0, 5});
    k.add(g);
    g->AddComponent<eng::Rigidbody>();
    eng::RaycastHit hit;
    EXPECT_FALSE(eng::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << k.name;
    EXPECT_FALSE(g->GetComponent<eng::Collider>()->inWorld()) << k.name;
    EXPECT_GE(log.CountContaining(k.name, eng::LogLevel::Error), 1u) << k.name;
    RunGameSeconds(0.1f);  // the body still falls, without a shape
    EXPECT_LT(g->transform().position().y, 0.f) << k.name;
    eng::DestroyImmediate(g);
  }
  // A size fixed later brings the collider in.
  eng::GameObject* g = eng::NewObject("Fixed");
  g->transform().SetPosition({0, 0, 5});
  auto* box = g->AddComponent<eng::BoxCollider>();
  box->SetSize({0, 0, 0});
  EXPECT_FALSE(eng::Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  // Only the size changes between the two casts: the collider must come in by itself, without
  // being switched off and on or added again.
  box->SetSize({1, 1, 1});
  EXPECT_TRUE(eng::Physics::Raycast({0, 0, 0}, {0, 0, 1}));

  // Bad body settings keep the old value.
  auto* rb = g->AddComponent<eng::Rigidbody>();
  rb->SetMass(-1);
  // NaN compares false with everything, so a check for negative values alone would let it through;
  // it is tried apart from -1. Both must leave the default mass of 1.
  rb->SetMass(std::nanf(""));
  EXPECT_FLOAT_EQ(rb->mass(), 1.f);
  // A NaN taken into the velocity would spread to the position with the next step and never leave
  // it.
  rb->AddForce({std::nanf(""), 0, 0}, ForceMode::VelocityChange);
  EXPECT_EQ(rb->velocity(), glm::vec3(0.f));
}

TEST_F(PhysicsTest, TemplatesCopyTheirSettingsAndCopiesJoinTheWorld) {
  eng::GameObject* tpl = eng::NewTemplate("BrickTemplate");
  tpl->AddComponent<eng::BoxCollider>()->SetSize({2, 1, 1});
  auto* rb = tpl->AddComponent<eng::Rigidbody>();
  rb->SetKinematic(true);
  rb->SetMass(3);
  EXPECT_EQ(world.bodyCount(), 0);  // templates do not run

  // glm::quat takes w first, so (1, 0, 0, 0) is no rotation.
  eng::GameObject* copy = eng::Instantiate(*tpl, {0, 0, 5}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(world.bodyCount(), 1);
  auto* crb = copy->GetComponent<eng::Rigidbody>();
  EXPECT_TRUE(crb->isKinematic());
  EXPECT_FLOAT_EQ(crb->mass(), 3.f);
  eng::RaycastHit hit;
  // At x = 0.9 the ray meets a box reaching to x = 1, but would miss one of the default 1 m width,
  // which ends at 0.5.
  ASSERT_TRUE(eng::Physics::Raycast({0.9f, 0, 0}, {0, 0, 1}, hit));  // 2 wide: the size was copied
  EXPECT_EQ(hit.rigidbody(), crb);
}

}  // namespace
}  // namespace physics_test
