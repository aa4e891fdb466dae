// Collision and trigger callbacks: who gets them, when, and with which
// contact points and normals.
#include <btBulletDynamicsCommon.h>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, FallingBallGetsEnterStayExitWithContactsOnTheGround) {
  eng::GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<Recorder>();
  eng::GameObject* ball = Ball("Ball", {0, 3, 0});
  auto* ballLog = ball->AddComponent<Recorder>();

  // The ball drops 2.5 m to touch the ground, which takes about 0.7 s. That leaves over a second
  // of contact in which stays can gather before it may fall asleep.
  RunGameSeconds(2.f);
  ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
  EXPECT_GT(ballLog->Count("CollisionStay"), 10);
  EXPECT_EQ(ballLog->Count("CollisionExit"), 0);
  const Recorder::Entry* enter = ballLog->First("CollisionEnter");
  EXPECT_EQ(enter->other, "Ground");
  ASSERT_FALSE(enter->contacts.empty());
  // Contacts are told from the listener's side: thisCollider belongs to the object whose callback
  // runs, and the normal points towards it. The ground's copy of the same contact therefore has
  // the normal turned round.
  const eng::ContactPoint& c = enter->contacts[0];
  EXPECT_NEAR(c.point.y, 0.f, 0.05f);
  EXPECT_NEAR(c.normal.y, 1.f, 1e-3f);  // out of the ground, towards the ball
  EXPECT_EQ(c.thisCollider, ball->GetComponent<eng::Collider>());
  EXPECT_EQ(c.otherCollider, ground->GetComponent<eng::Collider>());
  // The ground hears of the same contact from its side.
  const Recorder::Entry* mirrored = groundLog->First("CollisionEnter");
  ASSERT_NE(mirrored, nullptr);
  EXPECT_EQ(mirrored->other, "Ball");
  EXPECT_NEAR(mirrored->contacts.at(0).normal.y, -1.f, 1e-3f);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);

  // Asleep on the ground it stays in contact quietly: no stays, no exit.
  RunGameSeconds(3.f);
  ASSERT_TRUE(ball->GetComponent<eng::Rigidbody>()->IsSleeping());
  // Compared with a later count, not with zero, because stays were received while the ball was
  // still awake.
  const int stays = ballLog->Count("CollisionStay");
  RunGameSeconds(1.f);
  EXPECT_EQ(ballLog->Count("CollisionStay"), stays);
  EXPECT_EQ(ballLog->Count("CollisionExit"), 0);

  ball->transform().SetPosition({0, 5, 0});  // code moves it away
  // Long enough for a few steps to notice the parting, but the ball falls only about 5 cm from y =
  // 5 and cannot land again.
  RunGameSeconds(0.1f);
  EXPECT_EQ(ballLog->Count("CollisionExit"), 1);
  EXPECT_EQ(groundLog->Count("CollisionExit"), 1);
}

TEST_F(PhysicsTest, FastBulletHitsAThinWallOnlyWhenSwept) {
  for (bool swept : {false, true}) {
    eng::GameObject* wall = Box("Wall", {0, 0, 10}, {4, 4, 0.2f});
    auto* wallLog = wall->AddComponent<Recorder>();
    eng::GameObject* bullet = Ball("Bullet", {0, 0, 0}, 0.1f, eng::layers::Bullet);
    auto* rb = bullet->GetComponent<eng::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetContinuousCollision(swept);
    // Without sweeping the bullet is tested at z = 6 and then z = 12. The wall spans 9.9 to 10.1
    // and the bullet's radius is 0.1, so neither position touches it.
    rb->SetVelocity({0, 0, 300});  // 6 m per step
    RunGameSeconds(0.2f);
    EXPECT_EQ(wallLog->Count("CollisionEnter"), swept ? 1 : 0) << (swept ? "swept" : "not swept");
    // One comparison covers both passes: the swept bullet must end in front of the wall, the other
    // beyond it.
    EXPECT_EQ(bullet->transform().position().z < 10.f, swept);
    // Both objects must go before the next pass, or its bullet could meet the wall left by this
    // one.
    eng::DestroyImmediate(wall);
    eng::DestroyImmediate(bullet);
  }
}

TEST_F(PhysicsTest, TriggerVolumeReportsEnterAndExitAndDoesNotStopTheBody) {
  Ground();
  // The volume fills y from 2.5 to 3.5, between the ball's start at 6 and the ground, so the ball
  // has to cross it completely on its way down.
  eng::GameObject* volume = Box("EnemyVolume", {0, 3, 0}, {4, 1, 4});
  volume->tag = "Enemy";
  volume->GetComponent<eng::BoxCollider>()->SetTrigger(true);
  auto* volumeLog = volume->AddComponent<Recorder>();
  eng::GameObject* ball = Ball("Ball", {0, 6, 0});
  auto* ballLog = ball->AddComponent<Recorder>();

  RunGameSeconds(2.f);
  EXPECT_EQ(ballLog->Count("TriggerEnter"), 1);
  EXPECT_EQ(ballLog->Count("TriggerExit"), 1);
  EXPECT_EQ(volumeLog->Count("TriggerEnter"), 1);
  EXPECT_EQ(volumeLog->First("TriggerEnter")->other, "Ball");
  EXPECT_EQ(ballLog->First("TriggerEnter")->other, "EnemyVolume");
  EXPECT_EQ(volumeLog->Count("CollisionEnter"), 0);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);  // fell through onto the ground
  // The one collision is with the ground; the volume adds none.
  EXPECT_EQ(ballLog->Count("CollisionEnter"), 1);
}

TEST_F(PhysicsTest, BulletMadeTriggerMidFlightPassesThroughAndReportsTriggers) {
  eng::GameObject* wall = Box("Wall", {0, 0, 10}, {6, 6, 1}, eng::layers::Brick);
  auto* wallLog = wall->AddComponent<Recorder>();
  eng::GameObject* monster = Box("MonsterVolume", {0, 0, 20}, {3, 3, 3});
  monster->GetComponent<eng::Collider>()->SetTrigger(true);
  eng::GameObject* bullet = Ball("Bullet", {0, 0, 0}, 0.2f, eng::layers::Bullet);
  auto* rb = bullet->GetComponent<eng::Rigidbody>();
  rb->SetUseGravity(false);
  rb->AddForce({0, 0, 40}, eng::ForceMode::VelocityChange);
  auto* bulletLog = bullet->AddComponent<Recorder>();

  // At 40 m/s the bullet is at about z = 4 when it is switched, well before the wall's face at
  // 9.5. The 0.6 s that follow take it to about 28, past both boxes.
  RunGameSeconds(0.1f);
  bullet->GetComponent<eng::Collider>()->SetTrigger(true);
  RunGameSeconds(0.6f);

  EXPECT_GT(bullet->transform().position().z, 20.f);
  EXPECT_EQ(bulletLog->Count("CollisionEnter"), 0);
  EXPECT_EQ(wallLog->Count("CollisionEnter"), 0);
  // One trigger in a pair is enough: the wall is solid, but the bullet is now a trigger, so wall
  // and monster volume each report one entry.
  EXPECT_EQ(bulletLog->Count("TriggerEnter"), 2);
  EXPECT_EQ(bulletLog->log.at(0).other, "Wall");
  EXPECT_EQ(wallLog->Count("TriggerEnter"), 1);
  EXPECT_NEAR(rb->velocity().z, 40.f, 0.01f);  // made a trigger, it keeps its speed
}

TEST_F(PhysicsTest, KinematicBodyInAStaticTriggerReportsButKinematicPairsDoNotCollide) {
  eng::GameObject* volume = Box("Zone", {0, 0, 0}, {4, 4, 4});
  volume->GetComponent<eng::Collider>()->SetTrigger(true);
  eng::GameObject* wall = Box("Wall", {0, 5, 0}, {4, 1, 4});
  eng::GameObject* brick = Box("Brick", {6, 0, 0}, {1, 1, 1});
  brick->AddComponent<eng::Rigidbody>()->SetKinematic(true);
  auto* brickLog = brick->AddComponent<Recorder>();
  // The two bricks are 1 m tall and 0.9 m apart, so they overlap by 0.1 m from the start. The
  // empty log below is therefore due to both being kinematic and not to distance.
  eng::GameObject* other = Box("OtherBrick", {6, 0.9f, 0}, {1, 1, 1});
  other->AddComponent<eng::Rigidbody>()->SetKinematic(true);
  (void)wall;

  RunGameSeconds(0.1f);
  EXPECT_TRUE(brickLog->log.empty());
  // Moved through its transform into the middle of the zone, away from the other brick, so the
  // zone alone can report.
  brick->transform().SetPosition({0, 0, 0});
  RunGameSeconds(0.1f);
  EXPECT_EQ(brickLog->Count("TriggerEnter"), 1);
  EXPECT_EQ(brickLog->Count("CollisionEnter"), 0);
}

// Removes the other object inside its own callback, as pooled bullets do.
class DestroyOther : public eng::Component {
  ENG_COMPONENT(DestroyOther)
 public:
  int calls = 0;
  void OnCollisionEnter(const eng::Collision& c) override {
    ++calls;
    // The object is gone when this returns, so the collision's references to it must not be used
    // afterwards, and the count is raised first.
    eng::DestroyImmediate(c.gameObject);
  }
};

TEST_F(PhysicsTest, CallbacksMayDestroyEitherObject) {
  eng::GameObject* ground = Ground();
  auto* killer = ground->AddComponent<DestroyOther>();
  // All three fall from the same height and land in the same step. When the first is destroyed,
  // callbacks for the others and for its own Recorder may still be waiting in that step.
  for (int i = 0; i < 3; ++i)
    Ball("Ball" + std::to_string(i), {static_cast<float>(i) * 2.f, 1.f, 0})->AddComponent<Recorder>();
  RunGameSeconds(1.f);
  EXPECT_EQ(killer->calls, 3);
  EXPECT_EQ(world.bodyCount(), 0);
  // The ground's collider is the one left.
  EXPECT_EQ(world.colliderCount(), 1);
}

// Records who touched it, in call order.
class OrderLog : public eng::Component {
  ENG_COMPONENT(OrderLog)
 public:
  using eng::Component::Component;
  std::vector<std::string> names;
  // The name is copied, so the list does not depend on the objects living on.
  void OnCollisionEnter(const eng::Collision& c) override { names.push_back(c.gameObject->name); }
};

TEST_F(PhysicsTest, CallbacksComeInCreationOrderWhateverSlotsWereFreedBefore) {
  eng::GameObject* ground = Ground();
  auto* log = ground->AddComponent<OrderLog>();
  // Unrelated objects made before and destroyed in between leave low handle
  // slots free; the last ball gets them, so by slot it would come first.
  std::vector<eng::GameObject*> scratch;
  for (int i = 0; i < 20; ++i) scratch.push_back(eng::NewObject("Scratch" + std::to_string(i)));
  Ball("Ball0", {0.f, 1.f, 0});
  Ball("Ball1", {2.f, 1.f, 0});
  for (eng::GameObject* g : scratch) eng::DestroyImmediate(g);
  Ball("Ball2", {4.f, 1.f, 0});
  // Equal heights make the three balls land in the same step, so the order recorded comes from how
  // the callbacks are sorted and not from who landed first.
  RunGameSeconds(1.f);
  EXPECT_EQ(log->names, (std::vector<std::string>{"Ball0", "Ball1", "Ball2"}));
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughEachOther) {
  Ground();
  eng::Physics::IgnoreLayerCollision(eng::layers::Ground, eng::layers::Radgoll);
  // Asked with the layers swapped: the rule belongs to the pair, whichever layer is named first.
  EXPECT_TRUE(eng::Physics::GetIgnoreLayerCollision(eng::layers::Radgoll, eng::layers::Ground));
  eng::GameObject* limb = Ball("Limb", {0, 1, 0}, 0.5f, eng::layers::Radgoll);
  eng::GameObject* ball = Ball("Ball", {3, 1, 0});
  // In 1 s the limb falls about 4.9 m, past the underside of the ground at y = -1. The ball on the
  // default layer shows that the ground still stops others.
  RunGameSeconds(1.f);
  EXPECT_LT(limb->transform().position().y, -1.f);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
}

// A character: a trigger volume on its root and a limb body two levels
// below, inside the volume; a stranger's body touches the volume too.
TEST_F(PhysicsTest, AVolumeThatIgnoresItsOwnHierarchyNeverPairsWithItsPartsButHearsOthers) {
  struct Case {
    const char* what;
    bool rootBody;  // the volume moves with a body on the root (else it is static)
    bool ignoreOwn;
  };
  for (const Case& k : {Case{"moving, ignoring", true, true}, Case{"static, ignoring", false, true},
                        Case{"moving, hearing all", true, false}}) {
    SCOPED_TRACE(k.what);
    eng::GameObject* root = eng::NewObject("Character");
    if (k.rootBody) root->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    auto* volume = root->AddComponent<eng::CapsuleCollider>();
    volume->SetTrigger(true);
    volume->SetHeight(2.f);
    volume->SetIgnoresOwnHierarchy(k.ignoreOwn);
    auto* rootLog = root->AddComponent<Recorder>();
    eng::GameObject* bones = eng::NewObject("Bones", &root->transform());
    // Root and bones both stand at the origin, so the limb's place is the same before and after it
    // gets its parent.
    eng::GameObject* limb = Box("Limb", {0, 0.2f, 0}, {0.3f, 0.3f, 0.3f});
    limb->transform().SetParent(&bones->transform());
    limb->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    auto* limbLog = limb->AddComponent<Recorder>();
    // The stranger spans x from 0.35 to 0.85. That reaches into the capsule of radius 0.5 but
    // stays clear of the limb, which ends at 0.15, so the only pairs possible are those with the
    // volume.
    eng::GameObject* stranger = Box("Stranger", {0.6f, 0, 0}, {0.5f, 0.5f, 0.5f});
    stranger->AddComponent<eng::Rigidbody>()->SetKinematic(true);

    // Recorder::Count does not tell partners apart, so this counts entries by kind and by the
    // other object's name.
    auto entered = [](const Recorder* r, const std::string& other) {
      int n = 0;
      for (auto& e : r->log) n += e.what == "TriggerEnter" && e.other == other;
      return n;
    };
    RunGameSeconds(0.1f);
    EXPECT_EQ(entered(rootLog, "Stranger"), 1);
    EXPECT_EQ(entered(rootLog, "Limb"), k.ignoreOwn ? 0 : 1);
    EXPECT_EQ(limbLog->Count("TriggerEnter"), k.ignoreOwn ? 0 : 1);
    // Rejected before the narrow phase: Bullet never even holds the pair.
    EXPECT_EQ(world.bullet().getPairCache()->getNumOverlappingPairs(), k.ignoreOwn ? 1 : 2);

    // Switched at run time, the rule applies to the pairs made from then on.
    volume->SetIgnoresOwnHierarchy(!k.ignoreOwn);
    // After the switch the count must change both ways. Hearing all adds the limb's pair, from 1
    // to 2; ignoring takes away the one already held, from 2 to 1.
    RunGameSeconds(0.1f);
    EXPECT_EQ(world.bullet().getPairCache()->getNumOverlappingPairs(), k.ignoreOwn ? 2 : 1);
    // Both must go before the next case, whose pair count is exact.
    eng::DestroyImmediate(root);
    eng::DestroyImmediate(stranger);
  }
}

}  // namespace
}  // namespace physics_test
