/*
 * Runs a five-body ragdoll beside an animated figure and checks when the bodies follow the
 * animation and when physics takes over. Build makes the bodies from a description; in a frame the
 * animator poses the bones, the bodies are pulled or placed onto that pose according to the pin
 * weight and the kinematic flags, and the bones then show the bodies. RagdollHitBehaviour sits
 * between the two and lowers or restores the pins after a hit. Since there is no floor, a figure
 * that loses its pins falls freely, and a low Hips height is the sign of it.
 */
#include <gtest/gtest.h>

#include "AnimTestRig.h"
#include "engine/anim/Ragdoll.h"
#include "engine/anim/RagdollHitBehaviour.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

using namespace animtest;

namespace {

// A standing figure: Hips at 1 m, Spine and Head above, two legs below, and a
// puppet root for the ragdoll bodies. The clip bends the spine 30 degrees.
struct RagdollRig {
  // Must stay the first member: the world and the animation system are constructed on it, and
  // reverse destruction takes them down before it.
  eng::Engine engine;
  eng::PhysicsWorld world{engine};
  eng::AnimationSystem system{engine};
  eng::GameObject* root = nullptr;
  eng::Animator* animator = nullptr;
  eng::Ragdoll* ragdoll = nullptr;
  eng::RagdollHitBehaviour* hit = nullptr;

  // The order of the bones fixes the body indices used throughout: 0 Hips, 1 Spine, 2 Head, 3 and
  // 4 the legs. Parents come before their children, and Expected lists its positions in the same
  // order.
  static eng::RagdollDesc Desc() {
    eng::RagdollDesc d;
    auto add = [&](std::string bone, std::string parent, float height) {
      eng::RagdollBoneDesc b;
      b.bone = std::move(bone);
      b.parent = std::move(parent);
      b.radius = 0.08f;
      b.height = height;
      // Puts the shape's middle half its height away from the bone, upwards, or downwards for
      // legs: the Spine's 0.4 gives y = 0.2 and a leg's 0.45 gives y = -0.225.
      b.center = {0, height * 0.5f * (b.bone.find("Leg") != std::string::npos ? -1.f : 1.f), 0};
      b.jointAxis = {0, 1, 0};
      d.bones.push_back(b);
    };
    add("Hips", "", 0.3f);
    add("Hips/Spine", "Hips", 0.4f);
    add("Hips/Spine/Head", "Hips/Spine", 0.25f);
    add("Hips/LeftUpLeg", "Hips", 0.45f);
    add("Hips/RightUpLeg", "Hips", 0.45f);
    return d;
  }

  // Only creates the figure. There are no bodies until a test calls Build, which lets it alter the
  // description first. With asTemplate the root becomes a template that does not run and serves
  // for making copies.
  explicit RagdollRig(bool asTemplate = false) {
    root = asTemplate ? engine.NewTemplate("Monster") : engine.NewObject("Monster");
    auto bone = [&](const char* name, eng::Transform* parent, glm::vec3 p) {
      eng::Transform* t = &engine.NewObject(name, parent)->transform();
      t->SetLocalPosition(p);
      return t;
    };
    eng::Transform* hips = bone("Hips", &root->transform(), {0, 1, 0});
    eng::Transform* spine = bone("Spine", hips, {0, 0.3f, 0});
    bone("Head", spine, {0, 0.45f, 0});
    bone("LeftUpLeg", hips, {-0.15f, -0.05f, 0});
    bone("RightUpLeg", hips, {0.15f, -0.05f, 0});
    animator = root->AddComponent<eng::Animator>();
    auto clip = std::make_shared<eng::AnimationClip>("Bend", true);
    const glm::quat bend = glm::angleAxis(glm::radians(30.f), glm::vec3(1, 0, 0));
    // Equal keys at both ends hold the bend still, so the expected pose is the same at any moment
    // of the loop.
    clip->AddRotationKey("Hips/Spine", 0, bend).AddRotationKey("Hips/Spine", 1, bend);
    auto c = std::make_shared<eng::AnimatorController>("Figure");
    c->AddState("Bend", clip);
    animator->SetController(c);

    // The puppet is a child of the figure's root, so Instantiate copies bones and bodies together.
    eng::GameObject* puppet = engine.NewObject("puppetObj", &root->transform());
    hit = puppet->AddComponent<eng::RagdollHitBehaviour>();
    ragdoll = puppet->AddComponent<eng::Ragdoll>();
  }

  // World positions of the bones in the animated pose, worked out by hand.
  static std::vector<glm::vec3> Expected() {
    // Holds for a root at the origin. The Head's 0.45 offset turns with the Spine: y = 1.3 + 0.45
    // * cos 30, about 1.69, and z = 0.45 * sin 30 = 0.225.
    const glm::quat bend = glm::angleAxis(glm::radians(30.f), glm::vec3(1, 0, 0));
    const glm::vec3 hips(0, 1, 0), spine = hips + glm::vec3(0, 0.3f, 0);
    return {hips, spine, spine + bend * glm::vec3(0, 0.45f, 0), hips + glm::vec3(-0.15f, -0.05f, 0),
            hips + glm::vec3(0.15f, -0.05f, 0)};
  }

  // Largest distance in metres between a body and its expected place, matched by index. It is 0
  // when nothing has been built, so a test should check the body count or build from Desc first.
  float WorstError() const {
    const auto want = Expected();
    float worst = 0;
    for (int i = 0; i < ragdoll->bodyCount(); ++i)
      worst = std::max(worst, glm::length(ragdoll->body(i)->position() - want[static_cast<size_t>(i)]));
    return worst;
  }
};

// Changes one shape and one joint type to show that both are chosen per bone; the Head keeps the
// defaults and gets a character joint. Each joint connects a body to the one of its parent bone,
// and Hips, having no parent, gets none.
TEST(Ragdoll, BuildsOneJointedBodyPerBone) {
  RagdollRig rig;
  eng::RagdollDesc d = RagdollRig::Desc();
  d.bones[0].shape = eng::RagdollShape::Box;
  d.bones[3].joint = eng::RagdollJointType::Hinge;
  d.layer = 13;
  ASSERT_EQ(rig.ragdoll->Build(d, &rig.root->transform()), 5);
  EXPECT_EQ(rig.ragdoll->body(2)->gameObject()->name, "Head");
  EXPECT_EQ(rig.ragdoll->body(2)->gameObject()->layer(), 13);
  EXPECT_NE(rig.ragdoll->body(0)->gameObject()->GetComponent<eng::BoxCollider>(), nullptr);
  EXPECT_EQ(rig.ragdoll->body(0)->gameObject()->GetComponent<eng::Joint>(), nullptr) << "the root is free";
  auto* headJoint = rig.ragdoll->body(2)->gameObject()->GetComponent<eng::CharacterJoint>();
  ASSERT_NE(headJoint, nullptr);
  EXPECT_EQ(headJoint->connectedBody(), rig.ragdoll->body(1));
  EXPECT_NE(rig.ragdoll->body(3)->gameObject()->GetComponent<eng::CapsuleCollider>(), nullptr);
  auto* knee = rig.ragdoll->body(3)->gameObject()->GetComponent<eng::HingeJoint>();
  ASSERT_NE(knee, nullptr);
  EXPECT_EQ(knee->connectedBody(), rig.ragdoll->body(0));
  rig.engine.RunFrames(30);
  EXPECT_LT(rig.WorstError(), 0.02f);
}

// The bodies are dynamic here and are held against gravity by the pins alone, hence a tolerance of
// 2 cm instead of an exact match.
TEST(Ragdoll, AtPinWeightOneHoldsTheAnimatedPose) {
  RagdollRig rig;
  rig.ragdoll->Build(RagdollRig::Desc(), &rig.root->transform());
  rig.engine.RunFrames(90);
  EXPECT_LT(rig.WorstError(), 0.02f);
  EXPECT_NEAR(AngleBetween(rig.ragdoll->body(1)->rotation(), glm::angleAxis(glm::radians(30.f), glm::vec3(1, 0, 0))),
              0.f, 1.f);
  // The model shows the bodies, which sit on the animation.
  EXPECT_LT(glm::length(rig.ragdoll->target(2)->position() - RagdollRig::Expected()[2]), 0.02f);
}

// The first ten frames let the figure stand pinned. After that a second without pins must take
// Hips more than 2 m down from its height of 1 m.
TEST(Ragdoll, AtPinWeightZeroFalls) {
  RagdollRig rig;
  rig.ragdoll->Build(RagdollRig::Desc(), &rig.root->transform());
  rig.engine.RunFrames(10);
  rig.ragdoll->SetPinWeight(0.f);
  rig.engine.RunFrames(60);
  EXPECT_LT(rig.ragdoll->body(0)->position().y, 1.f - 2.f);
  EXPECT_LT(rig.ragdoll->target(0)->position().y, 1.f - 2.f) << "the bones follow the falling bodies";
}

// Death outranks the pin weight: once dead, SetPinWeight no longer raises it, and the muscles use
// deadMuscleWeight.
TEST(Ragdoll, DeadIsLimpForGood) {
  RagdollRig rig;
  rig.ragdoll->Build(RagdollRig::Desc(), &rig.root->transform());
  rig.engine.RunFrames(10);
  rig.ragdoll->SetDead();
  rig.ragdoll->SetPinWeight(1.f);  // a late recovery must not stand a corpse up
  EXPECT_EQ(rig.ragdoll->pinWeight(), 0.f);
  EXPECT_EQ(rig.ragdoll->effectiveMuscleWeight(), rig.ragdoll->deadMuscleWeight);
  rig.engine.RunFrames(60);
  EXPECT_LT(rig.ragdoll->body(0)->position().y, -1.f);
}

// Kinematic bodies are set onto the animated bones instead of being pulled there, so the allowed
// error drops from 2 cm to a tenth of a millimetre.
TEST(Ragdoll, KinematicBodiesFollowTheAnimationExactly) {
  RagdollRig rig;
  rig.ragdoll->Build(RagdollRig::Desc(), &rig.root->transform());
  rig.ragdoll->SetKinematic(true);
  rig.ragdoll->SetPinWeight(0.f);  // no pins needed: kinematic bodies are placed
  rig.engine.RunFrames(30);
  EXPECT_LT(rig.WorstError(), 1e-4f);
  // The character walks off: the bodies go with it in the same frame.
  rig.root->transform().SetPosition({3, 0, 0});
  rig.engine.Frame();
  EXPECT_NEAR(rig.ragdoll->body(0)->transform()->position().x, 3.f, 1e-4f);
}

// True when no body differs from the wanted state, and so also for a ragdoll without bodies. A
// false result for one state does not mean that all bodies are in the other.
bool AllKinematic(const eng::Ragdoll& r, bool want) {
  for (int i = 0; i < r.bodyCount(); ++i)
    if (r.body(i)->isKinematic() != want) return false;
  return true;
}

// A held puppet costs no simulation of its limbs until something happens to it. Four separate
// events must let go of it, and the bodies have to turn dynamic at once, before another frame
// runs.
TEST(Ragdoll, HeldWhilePinnedIsKinematicUntilAHitDeathOrLowerPinLetsItGo) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*letGo)(RagdollRig&);
  };
  const Case cases[] = {
      {"hit",
       [](RagdollRig& r) {
         r.hit->Hit(*r.ragdoll, r.ragdoll->body(2), {0, 0, 1});
       }},
      {"death", [](RagdollRig& r) { r.ragdoll->SetDead(); }},
      {"pin below 1", [](RagdollRig& r) { r.ragdoll->SetPinWeight(0.99f); }},
      {"release", [](RagdollRig& r) { r.ragdoll->Release(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RagdollRig rig;
    rig.ragdoll->Build(RagdollRig::Desc(), &rig.root->transform());
    // Takes effect in the call itself, since the check that follows runs before any frame.
    rig.ragdoll->SetKinematicWhilePinned(true);
    EXPECT_TRUE(AllKinematic(*rig.ragdoll, true));
    rig.engine.RunFrames(30);
    EXPECT_LT(rig.WorstError(), 1e-4f) << "on the animated pose exactly";
    EXPECT_FALSE(rig.ragdoll->released());
    k.letGo(rig);
    EXPECT_TRUE(rig.ragdoll->released());
    EXPECT_TRUE(AllKinematic(*rig.ragdoll, false));
    // Let go for good: a recovered pin weight does not hold it again.
    rig.ragdoll->SetPinWeight(1.f);
    rig.engine.RunFrames(30);
    EXPECT_TRUE(AllKinematic(*rig.ragdoll, false));
  }
}

// The head is struck: held kinematically until then or dynamic from the
// start, the limb flies the same way.
TEST(Ragdoll, AHitMovesAHeldPuppetAsItMovesADynamicOne) {
  // Each call makes a new figure, lets it settle for half a second and records the head's path
  // relative to where it was when struck, so a small difference in the settled pose does not
  // count.
  auto headPath = [](bool held, bool hit) {
    RagdollRig rig;
    rig.ragdoll->Build(RagdollRig::Desc(), &rig.root->transform());
    rig.ragdoll->SetKinematicWhilePinned(held);
    std::vector<glm::vec3> path;  // from where the head was when struck
    rig.engine.RunFrames(30);
    const glm::vec3 start = rig.ragdoll->body(2)->position();
    if (hit) rig.hit->Hit(*rig.ragdoll, rig.ragdoll->body(2), {0, 0, 6});
    for (int f = 0; f < 30; ++f) {
      rig.engine.Frame();
      path.push_back(rig.ragdoll->body(2)->position() - start);
    }
    return path;
  };
  // The unhurt run is the baseline: subtracting it leaves the movement that the hit alone caused.
  const auto dynamic = headPath(false, true), held = headPath(true, true), unhurt = headPath(false, false);
  // Both are the largest value over the 30 frames. The allowed difference scales with the push: a
  // head moved by 0.05 m may differ by 5 mm between the two runs.
  float worst = 0.f, pushed = 0.f;
  for (size_t i = 0; i < dynamic.size(); ++i) {
    pushed = std::max(pushed, glm::length(dynamic[i] - unhurt[i]));
    worst = std::max(worst, glm::length(held[i] - dynamic[i]));
  }
  EXPECT_GT(pushed, 0.05f) << "the hit moves the head visibly";
  // (The joints of a body that was dynamic all along start the flight with
  // their forces built up, hence a few millimetres.)
  EXPECT_LT(worst, 0.1f * pushed) << "held or not, the same flight";
}

TEST(Ragdoll, HitBelowThePinThresholdGoesLimpUntilRecovered) {
  RagdollRig rig;
  rig.ragdoll->Build(RagdollRig::Desc(), &rig.root->transform());
  // With the threshold at 1, any loss of pin weight puts the figure off balance. No Hit call is
  // needed; the 0.7 set below is enough.
  rig.hit->pinWeightThreshold = 1.f;
  rig.hit->recoverSeconds = 0.2f;
  rig.engine.RunFrames(10);
  rig.ragdoll->SetPinWeight(0.7f);  // what a maimed monster gets
  rig.engine.RunFrames(3);
  EXPECT_TRUE(rig.hit->offBalance());
  // The effective weight is 0 while pinWeight was set to 0.7: off balance, the pins are switched
  // off altogether and not merely weakened.
  EXPECT_EQ(rig.ragdoll->effectivePinWeight(), 0.f);
  EXPECT_FLOAT_EQ(rig.ragdoll->effectiveMuscleWeight(), rig.hit->unpinnedMuscleWeight);
  rig.engine.RunFrames(20);
  const float sagged = rig.ragdoll->body(0)->position().y;
  EXPECT_LT(sagged, 0.8f);

  rig.ragdoll->SetPinWeight(1.f);  // the recovery routine re-pins it
  // Two frames are about 0.03 s of the 0.2 s recovery. The figure counts as balanced again at
  // once, but the pins must still be on their way back, or the bodies would snap upright.
  rig.engine.RunFrames(2);
  EXPECT_FALSE(rig.hit->offBalance());
  EXPECT_LT(rig.hit->recovery(), 1.f) << "pins come back gradually";
  rig.engine.RunFrames(90);
  EXPECT_FLOAT_EQ(rig.hit->recovery(), 1.f);
  EXPECT_LT(rig.WorstError(), 0.02f);
}

// The hit takes 1 - 0.6 = 0.4. Three frames regain only 0.05, so the figure is still off balance;
// the 60 after them would add a full 1.0, and the weight stops at 1.
TEST(Ragdoll, HitDropsPinWeightAndRegainsItWhenAsked) {
  RagdollRig rig;
  rig.ragdoll->Build(RagdollRig::Desc(), &rig.root->transform());
  rig.hit->hitPinDrop = 0.6f;
  rig.hit->regainSpeed = 1.f;
  rig.engine.RunFrames(5);
  rig.hit->Hit(*rig.ragdoll, rig.ragdoll->body(2), {0, 0, 5});
  EXPECT_NEAR(rig.ragdoll->pinWeight(), 0.4f, 1e-5f);
  rig.engine.RunFrames(3);
  EXPECT_TRUE(rig.hit->offBalance());
  rig.engine.RunFrames(60);  // 1 s regains 1.0
  EXPECT_FLOAT_EQ(rig.ragdoll->pinWeight(), 1.f);
  EXPECT_FALSE(rig.hit->offBalance());
}

// The description names an absent bone twice, as a bone and as the Head's parent, yet it is
// reported once.
TEST(Ragdoll, MissingBoneIsALoggedErrorAndItsChildrenJoinTheNearestBody) {
  RagdollRig rig;
  eng::RagdollDesc d = RagdollRig::Desc();
  d.bones[1].bone = "Hips/Chest";  // not in the model; Head names it as parent
  d.bones[2].parent = "Hips/Chest";
  eng::LogCapture log;
  // The skipped bone leaves no gap in the indices: the Head moves up from body 2 to body 1. Its
  // joint goes to Hips, the parent given for the absent bone.
  ASSERT_EQ(rig.ragdoll->Build(d, &rig.root->transform()), 4);
  EXPECT_EQ(log.CountContaining("Hips/Chest", eng::LogLevel::Error), 1u);
  EXPECT_EQ(rig.ragdoll->body(1)->gameObject()->name, "Head");
  EXPECT_EQ(rig.ragdoll->body(1)->gameObject()->GetComponent<eng::Joint>()->connectedBody(), rig.ragdoll->body(0));
  rig.engine.RunFrames(10);  // and it runs
}

TEST(Ragdoll, ResetSwitchOffKeepsThePoseWhenTheAnimatorStops) {
  // The last-shot freeze: animator off, no reset, every body kinematic.
  RagdollRig rig;
  rig.ragdoll->Build(RagdollRig::Desc(), &rig.root->transform());
  rig.engine.RunFrames(30);
  // Taken from the running figure rather than from Expected, because the freeze has to keep the
  // pose that is being shown.
  const glm::vec3 head = rig.ragdoll->target(2)->position();
  // The bodies are made kinematic while the pose is still good. With resetTargets off, the bones
  // then keep it although no animator writes to them any more.
  rig.ragdoll->SetKinematic(true);
  rig.ragdoll->resetTargets = false;
  rig.animator->SetEnabled(false);
  rig.engine.RunFrames(30);
  EXPECT_LT(glm::length(rig.ragdoll->target(2)->position() - head), 1e-3f);
  EXPECT_LT(glm::length(rig.ragdoll->body(2)->position() - head), 1e-3f);
}

// The bodies are built once, on the template. Each copy's references to bodies, bones and hit
// behaviour must then point into the copy itself.
TEST(Ragdoll, ACopyOfATemplateDrivesItsOwnBodiesFromItsOwnBones) {
  RagdollRig rig(/*asTemplate=*/true);
  rig.ragdoll->Build(RagdollRig::Desc(), &rig.root->transform());
  eng::GameObject* a = rig.engine.Instantiate(*rig.root, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  eng::GameObject* b = rig.engine.Instantiate(*rig.root, {-5, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* ra = a->GetComponentInChildren<eng::Ragdoll>();
  auto* rb = b->GetComponentInChildren<eng::Ragdoll>();
  ASSERT_NE(ra, nullptr);
  ASSERT_EQ(ra->bodyCount(), 5);
  EXPECT_TRUE(ra->body(0)->gameObject()->transform().IsChildOf(&a->transform()));
  EXPECT_TRUE(ra->target(0)->IsChildOf(&a->transform()));
  EXPECT_EQ(ra->hitBehaviour(), a->GetComponentInChildren<eng::RagdollHitBehaviour>());
  // Only one copy dies. If the two shared any body or pin state, the checks on the other would
  // fail, since it must still stand at x = 5 with its spine bent.
  rb->SetDead();
  rig.engine.RunFrames(60);
  EXPECT_NEAR(ra->body(0)->position().x, 5.f, 0.02f);
  EXPECT_NEAR(ra->body(0)->position().y, 1.f, 0.02f);
  EXPECT_NEAR(ra->body(2)->position().z, RagdollRig::Expected()[2].z, 0.02f);
  EXPECT_LT(rb->body(0)->position().y, -1.f) << "the other copy fell on its own";
  EXPECT_EQ(rig.ragdoll->body(0)->position(), glm::vec3(0, 1, 0)) << "the template does not run";
}

}  // namespace

namespace {

TEST(Ragdoll, BonesFoundByPlainNameAreNeverThePuppetsBodies) {
  RagdollRig rig;
  // The puppet comes first among the children, with bodies named like bones.
  rig.ragdoll->gameObject()->transform().SetAsFirstSibling();
  // Bodies carry the names of their bones, so a search by plain name could meet the puppet's
  // "Head" before the real one.
  eng::RagdollDesc d = RagdollRig::Desc();
  auto leaf = [](const std::string& p) { return p.substr(p.rfind('/') + 1); };  // npos + 1 == 0
  // Cuts each path to its last part, so "Hips/Spine/Head" becomes "Head". The root's empty parent
  // stays empty, as that marks it as the root.
  for (auto& b : d.bones) b.bone = leaf(b.bone), b.parent = b.parent.empty() ? "" : leaf(b.parent);
  ASSERT_EQ(rig.ragdoll->Build(d, &rig.root->transform()), 5);
  auto clip = std::make_shared<eng::AnimationClip>("Nod", true);
  clip->AddRotationKey("Head", 0, Yaw(40));
  auto c = std::make_shared<eng::AnimatorController>("Figure");
  c->AddState("Nod", clip);
  rig.animator->SetController(c);
  rig.ragdoll->SetKinematic(true);
  rig.engine.RunFrames(5);
  // A real Head bone hangs under Spine, so the parent's name shows that the right one was found.
  // The angle check below tells the same for the animator's own lookup.
  EXPECT_EQ(rig.ragdoll->target(2)->gameObject()->transform().parent()->gameObject()->name, "Spine");
  EXPECT_NEAR(AngleBetween(rig.ragdoll->target(2)->localRotation(), Yaw(40)), 0.f, 0.05f);
}

}  // namespace

namespace {

// Animator and ragdoll are complete before the system exists, so its constructor has to collect
// what the engine already holds.
TEST(AnimationSystem, MadeLateItStillRunsTheAnimatorsAndRagdollsAlreadyThere) {
  eng::Engine engine;
  eng::PhysicsWorld world(engine);
  eng::GameObject* root = engine.NewObject("Monster");
  eng::Transform* hips = &engine.NewObject("Hips", &root->transform())->transform();
  hips->SetLocalPosition({0, 1, 0});
  auto* animator = root->AddComponent<eng::Animator>();
  auto c = std::make_shared<eng::AnimatorController>("Figure");
  c->AddState("Turn", Hold("Turn", "Hips", 50));
  animator->SetController(c);
  auto* ragdoll = engine.NewObject("puppetObj", &root->transform())->AddComponent<eng::Ragdoll>();
  eng::RagdollDesc d;
  d.bones.push_back(eng::RagdollBoneDesc{});
  d.bones[0].bone = "Hips";
  ragdoll->Build(d, &root->transform());
  {
    // The inner scope ends the system before the engine and the world, which go on running
    // afterwards.
    eng::AnimationSystem system(engine);
    EXPECT_EQ(system.animatorCount(), 1u);
    engine.RunFrames(30);
    EXPECT_NEAR(AngleBetween(hips->localRotation(), Yaw(50)), 0.f, 0.5f);
    EXPECT_NEAR(ragdoll->body(0)->position().y, 1.f, 0.02f) << "pinned, so it does not fall";
  }
  engine.RunFrames(5);  // the system is gone: nothing reaches back into it
}

}  // namespace
