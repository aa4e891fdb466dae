/*
 * Checks the animator's playback by building small controllers from clips, stepping time by hand
 * and reading back bone rotations, state info, recorded messages and captured log lines. Data goes
 * one way: clips go into controller states, the controller (or an override table around it) goes
 * to the animator, and Evaluate(dt) moves state time, fires events and transitions and writes the
 * bones. Parameters, Play calls and table changes therefore show only after the next Evaluate, and
 * many checks depend on that order. The clips mostly hold one fixed yaw, so a measured angle tells
 * which state or blend is showing. Two tests run the engine's frame loop instead of calling
 * Evaluate themselves.
 */
#include <gtest/gtest.h>

#include "AnimTestRig.h"
#include "engine/core/Log.h"

using namespace animtest;
using eng::AnimationClip;
using eng::AnimatorController;

namespace {

// Wraps a clip in a controller whose only state, "Main", has no transitions, so that nothing but
// the clip itself can move the bones.
std::shared_ptr<AnimatorController> OneState(std::shared_ptr<const AnimationClip> clip) {
  auto c = std::make_shared<AnimatorController>("Test");
  c->AddState("Main", std::move(clip));
  return c;
}

// ---------------------------------------------------------------- clips

TEST(AnimationClip, RotationIsSlerpedAndPositionLerpedBetweenKeys) {
  Rig rig;
  auto clip = std::make_shared<AnimationClip>("Turn", false);
  clip->AddRotationKey("Hips", 0.f, Yaw(0)).AddRotationKey("Hips", 1.f, Yaw(90));
  clip->AddPositionKey("Hips/Spine", 0.f, {0, 1, 0}).AddPositionKey("Hips/Spine", 1.f, {0, 3, 0});
  rig.animator->SetController(OneState(clip));
  rig.animator->Evaluate(0.f);
  // A quarter of the way between the keys: 90 * 0.25 = 22.5 degrees for the hips, and 1 + (3 - 1)
  // * 0.25 = 1.5 for the spine's height.
  rig.animator->Evaluate(0.25f);
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(22.5f)), 0.f, 0.05f);
  EXPECT_NEAR(rig.spine->localPosition().y, 1.5f, 1e-5f);
  rig.animator->Evaluate(5.f);  // a one-shot clip holds its last key
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(90)), 0.f, 0.05f);
}

// ---------------------------------------------------------------- events

struct EventCase {
  const char* what;
  bool loop;
  // Passed to Evaluate one after another, in seconds. The sum decides which event times are
  // crossed, and the split decides whether one step has to cross several of them.
  std::vector<float> steps;
  int expectStart, expectMiddle, expectEnd;  // events at 0, 0.55 and 1.0 of a 1 s clip
};

// Adds nothing to the base class and exists only to carry the parameter type. The instantiated
// suite is prefixed "Passes/", which keeps it apart from the plain TESTs that use the same suite
// name.
class AnimationEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnimationEvents, FireOncePerPass) {
  const EventCase& c = GetParam();
  Rig rig;
  // The length of 1 s makes event times in seconds equal to fractions of a pass, so the expected
  // counts can be read straight from the sum of the steps.
  auto clip = Hold("Walk", "Hips", 0, 1.f, c.loop);
  clip->AddEvent(0.f, "Start").AddEvent(0.55f, "Middle").AddEvent(1.f, "End");
  rig.animator->SetController(OneState(clip));
  for (float dt : c.steps) rig.animator->Evaluate(dt);
  // The row's text is streamed into each failure because the generated test names say only Case0,
  // Case1 and so on.
  EXPECT_EQ(rig.recorder->Count("Start"), c.expectStart) << c.what;
  EXPECT_EQ(rig.recorder->Count("Middle"), c.expectMiddle) << c.what;
  EXPECT_EQ(rig.recorder->Count("End"), c.expectEnd) << c.what;
}

// For the first row, 25 steps of 0.1 s reach 2.5 s: Start fires at 0, 1 and 2, Middle at 0.55 and
// 1.55 (2.55 is not reached), End at 1 and 2. In the wrap row the time goes from 0.9 to 1.1, so a
// single step must fire both the End of the old pass and the Start of the new one. Test names come
// from the row index, so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Passes, AnimationEvents,
    ::testing::Values(EventCase{"small steps through 2.5 loops", true, std::vector<float>(25, 0.1f), 3, 2, 2},
                      EventCase{"one-shot clip played long past its end", false, std::vector<float>(30, 0.1f), 1, 1, 1},
                      EventCase{"one step jumps over the middle event", true, {0.f, 0.5f, 0.3f}, 1, 1, 0},
                      EventCase{"a step across the loop wrap", true, {0.f, 0.9f, 0.2f}, 2, 1, 1},
                      EventCase{"a zero step fires nothing new", true, {0.f, 0.1f, 0.f, 0.f}, 1, 0, 0}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(AnimationEvents, ReachComponentsThroughTheFrameLoopWithTheirArgument) {
  Rig rig;
  auto clip = Hold("Attack", "Hips", 0, 1.f, true);
  // At 0.3 s of a 1 s loop the event is due once in the second that is run; the next one would
  // come at 1.3 s.
  clip->AddEvent(0.3f, "ChangeEnemyState", 3);
  rig.animator->SetController(OneState(clip));
  rig.engine.clock().fixedDeltaTime = 0.02f;
  for (int i = 0; i < 60; ++i) rig.engine.Frame(1.f / 60.f);  // 1 s of frames
  // An assertion that ends the test, since the next line reads element 0 and needs it to exist.
  ASSERT_EQ(rig.recorder->received.size(), 1u);
  EXPECT_EQ(rig.recorder->received[0], "ChangeEnemyState:3");
}

// Turns off the animator from within message handling. It ignores the message name, so whichever
// event arrives first does it. The pointer is not owned and must be set before the first event,
// because the handler uses it without a check.
class Stopper : public eng::Component {
  ENG_COMPONENT(Stopper)
 public:
  eng::Animator* animator = nullptr;
  bool OnMessage(std::string_view, const eng::MessageArg&) override {
    animator->SetEnabled(false);
    return true;
  }
};

TEST(AnimationEvents, HandlerDisablingTheAnimatorStopsItsUpdates) {
  Rig rig;
  rig.root->AddComponent<Stopper>()->animator = rig.animator;
  auto clip = Hold("Loop", "Hips", 0, 0.1f, true);
  // The clip loops every 0.1 s, so 30 frames of 1/60 s would pass this event about five times if
  // the animator kept running. A count of exactly one shows that it stopped.
  clip->AddEvent(0.05f, "Stop");
  rig.animator->SetController(OneState(clip));
  rig.engine.RunFrames(30);
  EXPECT_EQ(rig.recorder->Count("Stop"), 1);
  // The disabled animator must also drop out of the system's count, not merely stay there without
  // being advanced.
  EXPECT_EQ(rig.system.animatorCount(), 0u);
}

// ---------------------------------------------------------------- override table

TEST(AnimatorOverride, ReplacesTheClipOfANamedSlotAtRunTime) {
  Rig rig;
  auto c = std::make_shared<AnimatorController>("Monster");
  c->AddState("Run", Hold("Run", "Hips", 10));
  auto table = std::make_shared<eng::AnimatorOverrideController>(c);
  rig.animator->SetController(c);
  // The table is built around the same controller that was just set, so with no entry replaced the
  // state still plays its own clip at 10 degrees.
  rig.animator->SetOverrideController(table);
  rig.animator->Evaluate(0.3f);
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(10)), 0.f, 0.05f);

  auto crawl = Hold("CrawlMove", "Hips", 70);
  ASSERT_TRUE(table->Set("Run", crawl));
  // Changing the table does not restart the state. Its time runs on from 0.3 to 0.4 s, which is
  // 0.4 of a pass, and its name stays "Run" although the clip now comes from "CrawlMove".
  rig.animator->Evaluate(0.1f);
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(70)), 0.f, 0.05f);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Run"));
  EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.4f, 1e-4f);

  eng::LogCapture log;
  // The controller has no "Fly" slot, so Set refuses the entry, returns false and logs a warning
  // that names the slot.
  EXPECT_FALSE(table->Set("Fly", crawl));
  EXPECT_EQ(log.CountContaining("Fly", eng::LogLevel::Warning), 1u);

  table->Set("Run", nullptr);  // back to the controller's clip
  rig.animator->Evaluate(0.1f);
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(10)), 0.f, 0.05f);
}

// A clip bound ahead (before or after the bones are found) plays as one
// bound at its first use.
TEST(AnimatorOverride, APreparedClipPlaysWhenSwitchedTo) {
  // The two passes cover both orders: with false, PrepareClip comes before any Evaluate; with
  // true, an update has already run and bound the bones.
  for (const bool bonesFirst : {false, true}) {
    Rig rig;
    auto c = std::make_shared<AnimatorController>("Monster");
    c->AddState("Run", Hold("Run", "Hips", 10));
    auto table = std::make_shared<eng::AnimatorOverrideController>(c);
    // SetController is not called here. The animator gets its states from the controller that the
    // table was built around.
    rig.animator->SetOverrideController(table);
    auto crawl = Hold("CrawlMove", "Hips", 70);
    if (bonesFirst) rig.animator->Evaluate(0.1f);
    rig.animator->PrepareClip(crawl);
    rig.animator->PrepareClip(crawl);  // once is enough
    rig.animator->Evaluate(0.1f);
    // Preparing a clip must not change what is shown. The pose stays at 10 degrees until the table
    // names the new clip.
    EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(10)), 0.f, 0.05f) << bonesFirst;
    table->Set("Run", crawl);
    rig.animator->Evaluate(0.1f);
    EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(70)), 0.f, 0.05f) << bonesFirst;
  }
}

TEST(AnimatorOverride, TwoAnimatorsOnOneControllerKeepTheirOwnTables) {
  Rig a, b;
  auto c = std::make_shared<AnimatorController>("Monster");
  c->AddState("Run", Hold("Run", "Hips", 10));
  auto ta = std::make_shared<eng::AnimatorOverrideController>(c);
  // The replacement must stay in this table. If it were written into the shared controller, the
  // second animator would show -40 degrees too.
  ta->Set("Run", Hold("Limp", "Hips", -40));
  a.animator->SetOverrideController(ta);
  b.animator->SetController(c);
  a.animator->Evaluate(0.1f);
  b.animator->Evaluate(0.1f);
  EXPECT_NEAR(AngleBetween(a.hips->localRotation(), Yaw(-40)), 0.f, 0.05f);
  EXPECT_NEAR(AngleBetween(b.hips->localRotation(), Yaw(10)), 0.f, 0.05f);
}

TEST(AnimatorOverride, ACopyOfATemplateGetsItsOwnTable) {
  Rig rig;
  auto c = std::make_shared<AnimatorController>("Monster");
  c->AddState("Run", Hold("Run", "Hips", 10));
  // The caller keeps no pointer to this table, so the test reaches it only through the animators.
  rig.animator->SetOverrideController(std::make_shared<eng::AnimatorOverrideController>(c));
  eng::GameObject* copy = rig.engine.Instantiate(*rig.root);
  auto* other = copy->GetComponent<eng::Animator>();
  // The copy must have a table at all before the next lines compare and use it, hence the
  // assertion that ends the test.
  ASSERT_NE(other->overrideController(), nullptr);
  EXPECT_NE(other->overrideController(), rig.animator->overrideController());
  // Only the copy's table is changed. If both animators shared one, the template would turn to 70
  // degrees as well instead of staying at 10.
  other->overrideController()->Set("Run", Hold("CrawlMove", "Hips", 70));  // this monster lost its legs
  rig.animator->Evaluate(0.1f);
  other->Evaluate(0.1f);
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(10)), 0.f, 0.05f);
  EXPECT_NEAR(AngleBetween(copy->transform().Find("Hips")->localRotation(), Yaw(70)), 0.f, 0.05f);
}

// ---------------------------------------------------------------- behaviours

struct CallLog : eng::BehaviourOf<CallLog> {
  // Shared rather than held by value, because an animator works on its own copy of a behaviour.
  // All copies then write to the one list that the test reads.
  std::shared_ptr<std::vector<std::string>> calls;
  explicit CallLog(std::shared_ptr<std::vector<std::string>> c) : calls(std::move(c)) {}
  void Push(std::string s) {
    // Only neighbouring equal entries merge, so three updates in a row leave one "update Hide".
    // The log therefore proves the order of the calls but not how many updates there were.
    if (calls->empty() || calls->back() != s) calls->push_back(std::move(s));  // updates collapse
  }
  void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo& i, int) override {
    Push("enter " + std::string(i.name));
  }
  void OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo& i, int) override {
    Push("update " + std::string(i.name));
  }
  void OnStateExit(eng::Animator&, const eng::AnimatorStateInfo& i, int) override {
    Push("exit " + std::string(i.name));
  }
  void OnStateMachineExit(eng::Animator&, int) override { Push("machine exit"); }
};

TEST(StateBehaviour, GetsEnterUpdateExitAndMachineExitInOrder) {
  Rig rig;
  auto calls = std::make_shared<std::vector<std::string>>();
  auto c = std::make_shared<AnimatorController>("Test");
  c->AddTrigger("Go");
  c->AddTrigger("Leave");
  c->AddState("Idle", Hold("Idle", "Hips", 0));
  c->AddState("Hide", Hold("Hide", "Hips", 90));
  // With a duration of zero the switch completes within one update, so no blend lies between the
  // two states and the call order stays simple.
  c->AddTransition("Idle", "Hide").If("Go").Duration(0.f);
  c->AddExitTransition("Hide").If("Leave").Duration(0.f);
  c->AddStateBehaviour("Hide", std::make_shared<CallLog>(calls));
  rig.animator->SetController(c);

  rig.animator->Evaluate(0.1f);
  // The behaviour is attached to "Hide" only, so time spent in "Idle" must not reach it.
  EXPECT_TRUE(calls->empty());
  rig.animator->SetTrigger("Go");
  rig.animator->Evaluate(0.1f);
  rig.animator->Evaluate(0.1f);
  rig.animator->Evaluate(0.1f);
  rig.animator->SetTrigger("Leave");
  rig.animator->Evaluate(0.1f);
  rig.animator->Evaluate(0.1f);
  // Leaving through the exit transition reports the machine exit before the state's own exit. Code
  // in OnStateExit may thus find that OnStateMachineExit has already run.
  const std::vector<std::string> want{"enter Hide", "update Hide", "machine exit", "exit Hide"};
  EXPECT_EQ(*calls, want);
  // After the exit the layer is back in "Idle", the state added first. IsName also accepts the
  // name with its layer in front.
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Base Layer.Idle"));
}

TEST(StateBehaviour, EachAnimatorGetsItsOwnCopyAndCanSetLayerWeights) {
  // Switches the legs layer by the "Run" bool, as a state behaviour may.
  struct Weights : eng::BehaviourOf<Weights> {
    int updates = 0;
    void OnStateUpdate(eng::Animator& a, const eng::AnimatorStateInfo&, int) override {
      ++updates;
      a.SetLayerWeight(1, a.GetBool("Run") ? 1.f : 0.f);
    }
  };
  auto c = std::make_shared<AnimatorController>("Test");
  c->AddBool("Run");
  c->AddState("Idle", Hold("Idle", "Hips", 0));
  // The starting weight of 0.5 is neither of the values the behaviour sets, so a final 1 or 0 can
  // only come from its calls.
  c->AddLayer("Legs", 0.5f);
  c->AddState("Stand", Hold("Stand", "Hips", 0), 1.f, 1);
  c->AddStateBehaviour("Idle", std::make_shared<Weights>());
  Rig a, b;
  a.animator->SetController(c);
  b.animator->SetController(c);
  a.animator->SetBool("Run", true);
  for (int i = 0; i < 3; ++i) a.animator->Evaluate(0.1f);
  b.animator->Evaluate(0.1f);
  b.animator->Evaluate(0.1f);
  // The update that enters a state does not call OnStateUpdate: three Evaluate calls give 2 and
  // two give 1. One shared instance would show the same total of 3 for both animators.
  EXPECT_EQ(a.animator->GetBehaviour<Weights>()->updates, 2);
  EXPECT_EQ(b.animator->GetBehaviour<Weights>()->updates, 1);
  EXPECT_FLOAT_EQ(a.animator->GetLayerWeight(1), 1.f);
  EXPECT_FLOAT_EQ(b.animator->GetLayerWeight(1), 0.f);
}

// ---------------------------------------------------------------- transitions

struct TransitionCase {
  const char* what;
  std::function<void(AnimatorController&)> build;  // adds the Idle -> Attack transition
  std::function<void(eng::Animator&)> drive;       // sets parameters before the second update
  float step;                                      // seconds of the second update
  bool expectAttack;
};

// Carries the parameter type for the table below, whose instantiated suite gets the prefix
// "Conditions/".
class Transitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(Transitions, FireOnTheirConditions) {
  const TransitionCase& tc = GetParam();
  Rig rig;
  auto c = std::make_shared<AnimatorController>("Test");
  c->AddTrigger("Attack");
  c->AddBool("isMove");
  // Starts as true so that the IfNot row can fire only after its drive step clears it.
  c->AddBool("isAlive", true);
  c->AddInt("idleIndex");
  c->AddFloat("speed", 1.f);
  // A one-shot clip of 1 s, so that exit times in the table compare directly with the seconds
  // played.
  c->AddState("Idle", Hold("Idle", "Hips", 0, 1.f, false));
  c->AddState("Attack", Hold("Attack", "Hips", 90));
  // The transition has to be in the controller before the animator receives it, so build runs
  // ahead of SetController.
  tc.build(*c);
  rig.animator->SetController(c);
  // Settles the animator in "Idle" and uses 0.1 s, which counts towards the exit time of the cases
  // below.
  rig.animator->Evaluate(0.1f);
  tc.drive(*rig.animator);
  rig.animator->Evaluate(tc.step);
  EXPECT_EQ(rig.animator->GetCurrentAnimatorStateInfo().IsName("Attack"), tc.expectAttack) << tc.what;
}

using A = eng::Animator;
INSTANTIATE_TEST_SUITE_P(
    Conditions, Transitions,
    ::testing::Values(
        TransitionCase{"trigger set", [](auto& c) { c.AddTransition("Idle", "Attack").If("Attack").Duration(0); },
                       [](A& a) { a.SetTrigger("Attack"); }, 0.1f, true},
        TransitionCase{"trigger set then reset", [](auto& c) { c.AddTransition("Idle", "Attack").If("Attack"); },
                       [](A& a) { a.SetTrigger("Attack"), a.ResetTrigger("Attack"); }, 0.1f, false},
        TransitionCase{"bool true", [](auto& c) { c.AddTransition("Idle", "Attack").If("isMove").Duration(0); },
                       [](A& a) { a.SetBool("isMove", true); }, 0.1f, true},
        TransitionCase{"bool set and cleared",
                       [](auto& c) { c.AddTransition("Idle", "Attack").If("isMove").Duration(0); },
                       [](A& a) { a.SetBool("isMove", true), a.SetBool("isMove", false); }, 0.1f, false},
        TransitionCase{"bool cleared", [](auto& c) { c.AddTransition("Idle", "Attack").IfNot("isAlive").Duration(0); },
                       [](A& a) { a.SetBool("isAlive", false); }, 0.1f, true},
        TransitionCase{"int equals",
                       [](auto& c) { c.AddTransition("Idle", "Attack").Equals("idleIndex", 1).Duration(0); },
                       [](A& a) { a.SetInteger("idleIndex", 1); }, 0.1f, true},
        TransitionCase{"int differs",
                       [](auto& c) { c.AddTransition("Idle", "Attack").Equals("idleIndex", 1).Duration(0); },
                       [](A& a) { a.SetInteger("idleIndex", 2); }, 0.1f, false},
        TransitionCase{"float above",
                       [](auto& c) { c.AddTransition("Idle", "Attack").Greater("speed", 1.5f).Duration(0); },
                       [](A& a) { a.SetFloat("speed", 1.6f); }, 0.1f, true},
        TransitionCase{"float not below",
                       [](auto& c) { c.AddTransition("Idle", "Attack").Less("speed", 0.5f).Duration(0); },
                       [](A& a) { a.SetFloat("speed", 0.5f); }, 0.1f, false},
        TransitionCase{"exit time not reached",
                       [](auto& c) { c.AddTransition("Idle", "Attack").ExitTime(1).Duration(0); }, [](A&) {}, 0.7f,
                       false},
        TransitionCase{"exit time reached", [](auto& c) { c.AddTransition("Idle", "Attack").ExitTime(1).Duration(0); },
                       [](A&) {}, 0.95f, true},
        TransitionCase{"trigger waits for exit time",
                       [](auto& c) { c.AddTransition("Idle", "Attack").If("Attack").ExitTime(0.9f).Duration(0); },
                       [](A& a) { a.SetTrigger("Attack"); }, 0.1f, false},
        TransitionCase{"any state on trigger",
                       [](auto& c) { c.AddAnyStateTransition("Attack").If("Attack").Duration(0); },
                       [](A& a) { a.SetTrigger("Attack"); }, 0.1f, true}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(Transitions, CrossFadeBlendsOverItsDurationAndUsesUpTheTrigger) {
  Rig rig;
  auto c = std::make_shared<AnimatorController>("Test");
  c->AddTrigger("Attack");
  c->AddState("Idle", Hold("Idle", "Hips", 0));
  c->AddState("Attack", Hold("Attack", "Hips", 80));
  c->AddTransition("Idle", "Attack").If("Attack").Duration(0.4f);
  rig.animator->SetController(c);
  rig.animator->Evaluate(0.1f);
  rig.animator->SetTrigger("Attack");
  rig.animator->Evaluate(0.1f);  // transition starts
  EXPECT_TRUE(rig.animator->IsInTransition());
  EXPECT_FALSE(rig.animator->GetBool("Attack")) << "the trigger is used up";
  // The update that started the fade added nothing to its progress, so this is 0.2 of 0.4 s and
  // the hips stand at half of 80 degrees. The next 0.25 s brings it to 0.45 s, past the end.
  rig.animator->Evaluate(0.2f);  // halfway
  EXPECT_TRUE(rig.animator->GetNextAnimatorStateInfo().IsName("Attack"));
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(40)), 0.f, 0.1f);
  rig.animator->Evaluate(0.25f);
  EXPECT_FALSE(rig.animator->IsInTransition());
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Attack"));
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(80)), 0.f, 0.05f);
}

TEST(Transitions, AnyStateInterruptionFadesFromTheShownPose) {
  Rig rig;
  auto c = std::make_shared<AnimatorController>("Test");
  c->AddTrigger("Walk");
  c->AddTrigger("Die");
  c->AddState("Idle", Hold("Idle", "Hips", 0));
  c->AddState("Walk", Hold("Walk", "Hips", 60));
  c->AddState("Die", Hold("Die", "Hips", -60));
  c->AddTransition("Idle", "Walk").If("Walk").Duration(1.f);
  c->AddAnyStateTransition("Die").If("Die").Duration(1.f);
  rig.animator->SetController(c);
  rig.animator->Evaluate(0.f);
  rig.animator->SetTrigger("Walk");
  // A zero step lets the trigger start the fade without using up any of its time, which keeps the
  // following arithmetic exact.
  rig.animator->Evaluate(0.f);
  rig.animator->Evaluate(0.5f);  // shows 30 degrees
  rig.animator->SetTrigger("Die");
  rig.animator->Evaluate(0.f);  // interrupted here: no pop
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(30)), 0.f, 0.1f);
  rig.animator->Evaluate(0.5f);
  // Halfway from the frozen 30 degrees to -60 is -15. A fade that started from the full "Walk"
  // pose at 60 would show 0 here.
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(-15)), 0.f, 0.1f);
  rig.animator->Evaluate(0.6f);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Die"));
}

TEST(Transitions, PlayAndCrossFadeActOnTheNextUpdate) {
  Rig rig;
  auto c = std::make_shared<AnimatorController>("Test");
  c->AddState("Idle", Hold("Idle", "Hips", 0));
  c->AddState("Attack", Hold("Attack", "Hips", 60));
  rig.animator->SetController(c);
  rig.animator->Evaluate(0.1f);
  rig.animator->Play("Attack", 0, 0.5f);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
  rig.animator->Evaluate(0.1f);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Attack"));
  // The update that carries out Play does not also advance the state, so the time is exactly the
  // requested 0.5 and not 0.6.
  EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-5f);
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(60)), 0.f, 0.05f);
  rig.animator->CrossFade("Idle", 0.5f);
  rig.animator->Evaluate(0.1f);
  // The previous update only began the fade; 0.25 of 0.5 s is half, which lies at 30 degrees
  // between 60 and 0.
  rig.animator->Evaluate(0.25f);
  EXPECT_TRUE(rig.animator->IsInTransition());
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(30)), 0.f, 0.1f);
}

TEST(Transitions, UnknownNamesAreLoggedAndDropped) {
  Rig rig;
  // Capturing starts before the controller is built, so the errors are counted whether they are
  // logged while building or when the controller is set.
  eng::LogCapture log;
  auto c = std::make_shared<AnimatorController>("Test");
  c->AddState("Idle", Hold("Idle", "Hips", 0));
  c->AddTransition("Idle", "Nowhere");
  c->AddAnyStateTransition("Idle").If("NoSuchParam");
  rig.animator->SetController(c);
  for (int i = 0; i < 3; ++i) {
    rig.animator->SetTrigger("Attack");  // a misuse repeated every frame is reported once
    rig.animator->Evaluate(1.f);
  }
  EXPECT_EQ(log.CountContaining("Nowhere", eng::LogLevel::Error), 1u);
  EXPECT_EQ(log.CountContaining("NoSuchParam", eng::LogLevel::Error), 1u);
  EXPECT_EQ(log.CountContaining("'Attack' does not exist", eng::LogLevel::Warning), 1u);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

// ---------------------------------------------------------------- layers

TEST(AnimatorLayers, BlendByWeightWithinTheirMask) {
  Rig rig;
  auto c = std::make_shared<AnimatorController>("Test");
  auto base = std::make_shared<AnimationClip>("Base", true);
  base->AddRotationKey("Hips", 0, Yaw(0)).AddRotationKey("Spine", 0, Yaw(0)).AddRotationKey("Head", 0, Yaw(0));
  auto upper = std::make_shared<AnimationClip>("Upper", true);
  // The hips are keyed here too, although the mask leaves them out. If the mask failed, they would
  // turn towards 80 degrees and the test would notice.
  upper->AddRotationKey("Hips", 0, Yaw(80)).AddRotationKey("Spine", 0, Yaw(80)).AddRotationKey("Head", 0, Yaw(80));
  c->AddState("Base", base);
  const int layer = c->AddLayer("Upper", 0.f, {"Spine"});  // Spine and Head only
  c->AddState("Upper", upper, 1.f, layer);
  rig.animator->SetController(c);

  struct Case {
    float weight, hips, spine, head;
  };
  // At weight 0.5 the masked bones lie halfway between 0 and 80 degrees. The hips must stay at 0
  // for every weight.
  for (Case k : {Case{0.f, 0, 0, 0}, Case{0.5f, 0, 40, 40}, Case{1.f, 0, 80, 80}}) {
    rig.animator->SetLayerWeight(layer, k.weight);
    rig.animator->Evaluate(0.1f);
    EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(k.hips)), 0.f, 0.1f) << k.weight;
    EXPECT_NEAR(AngleBetween(rig.spine->localRotation(), Yaw(k.spine)), 0.f, 0.1f) << k.weight;
    EXPECT_NEAR(AngleBetween(rig.head->localRotation(), Yaw(k.head)), 0.f, 0.1f) << k.weight;
  }
  // Weights are limited to 1, and the getter returns the limited value, not the one passed in.
  rig.animator->SetLayerWeight(layer, 7.f);
  EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(layer), 1.f);
  EXPECT_EQ(rig.animator->GetLayerIndex("Upper"), layer);
}

// ---------------------------------------------------------------- bad input

TEST(AnimatorBinding, MissingBoneIsALoggedLoadErrorAndOnlyItsTrackIsSkipped) {
  Rig rig;
  eng::LogCapture log;
  auto clip = std::make_shared<AnimationClip>("Swing", true);
  // The rig has no "Tail" under the hips, but the second track is valid and must still play.
  clip->AddRotationKey("Hips/Tail", 0, Yaw(30)).AddRotationKey("Hips", 0, Yaw(45));
  rig.animator->SetController(OneState(clip));
  for (int i = 0; i < 10; ++i) rig.animator->Evaluate(0.1f);
  EXPECT_EQ(log.CountContaining("Hips/Tail", eng::LogLevel::Error), 1u) << "logged once, at binding";
  // The single error has to name the clip as well as the bone path, so that the faulty asset can
  // be found from the log.
  EXPECT_EQ(log.CountContaining("Swing", eng::LogLevel::Error), 1u);
  EXPECT_NEAR(AngleBetween(rig.hips->localRotation(), Yaw(45)), 0.f, 0.05f);
}

TEST(AnimationClip, BadKeysAreLoggedAndIgnored) {
  eng::LogCapture log;
  AnimationClip clip("Broken", false);
  // The first three keys are each unusable in another way: a quaternion of length zero, a time
  // that is not a number and an infinite position. Only the last is kept.
  clip.AddRotationKey("Hips", 0.f, glm::quat(0, 0, 0, 0))
      .AddRotationKey("Hips", std::nanf(""), Yaw(10))
      .AddPositionKey("Hips", 1.f, glm::vec3(INFINITY, 0, 0))
      .AddRotationKey("Hips", 0.5f, Yaw(10));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 3u);
  ASSERT_EQ(clip.tracks().size(), 1u);
  EXPECT_EQ(clip.tracks()[0].rotation.size(), 1u);
  EXPECT_TRUE(clip.tracks()[0].position.empty());
  // The length comes from accepted keys alone. The rejected position key at 1 s must not stretch
  // it beyond 0.5 s.
  EXPECT_FLOAT_EQ(clip.length(), 0.5f);
}

TEST(AnimatorBinding, BonesMadeAfterTheControllerIsSetAreFound) {
  Rig rig;
  eng::LogCapture log;
  auto clip = std::make_shared<AnimationClip>("Wag", true);
  clip->AddRotationKey("Hips/Tail", 0, Yaw(25));
  rig.animator->SetController(OneState(clip));
  // Made after SetController but before the first Evaluate. Bones are looked up no earlier than
  // that update, so the late one is found and no error is logged.
  eng::Transform* tail = &rig.engine.NewObject("Tail", rig.hips)->transform();
  rig.animator->Evaluate(0.1f);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
  EXPECT_NEAR(AngleBetween(tail->localRotation(), Yaw(25)), 0.f, 0.05f);
}

TEST(AnimatorBinding, BonesAreFoundByPlainNameAndACopyAnimatesItsOwnBones) {
  Rig rig;
  auto clip = std::make_shared<AnimationClip>("Nod", true);
  clip->AddRotationKey("Head", 0, Yaw(20));  // plain name, two levels down
  rig.animator->SetController(OneState(clip));
  rig.animator->Evaluate(0.1f);
  EXPECT_NEAR(AngleBetween(rig.head->localRotation(), Yaw(20)), 0.f, 0.05f);

  eng::GameObject* copy = rig.engine.Instantiate(*rig.root);
  auto* copyAnimator = copy->GetComponent<eng::Animator>();
  ASSERT_NE(copyAnimator, nullptr);
  copy->transform().Find("Hips/Spine/Head")->SetLocalRotation(Yaw(0));
  // The two heads get different angles first, and then only the copy is evaluated. If the copy
  // still held the original's bones, the original would turn to 20 degrees and the copy would stay
  // at 0.
  rig.head->SetLocalRotation(Yaw(-5));
  copyAnimator->Evaluate(0.1f);
  EXPECT_NEAR(AngleBetween(copy->transform().Find("Hips/Spine/Head")->localRotation(), Yaw(20)), 0.f, 0.05f);
  EXPECT_NEAR(AngleBetween(rig.head->localRotation(), Yaw(-5)), 0.f, 0.05f) << "the original is not touched";
}

}  // namespace
