/*
 * Checks when coroutines started on a component run, wait and end, by stepping an engine at 1/60 s
 * a frame. Runner's routines append to a trace or bump a counter, so the tests can compare order
 * and frame counts. The fixture puts one Runner in an empty scene; StartCoroutine runs a routine
 * to its first wait, and Frame or RunFrames resumes it from there. Routines end by finishing, by
 * handle, by deactivation or by destruction, and runningRoutines counts those left across the
 * whole engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

class Runner : public eng::Component {
  ENG_COMPONENT(Runner)
 public:
  int ticks = 0;
  std::vector<std::string> trace;

  eng::Routine GameWait(float s) {
    co_await eng::WaitForSeconds(s);
    trace.push_back("game");
  }
  eng::Routine RealWait(float s) {
    co_await eng::WaitForSecondsRealtime(s);
    trace.push_back("real");
  }
  // Counts before waiting, so the first tick falls inside StartCoroutine. It has no end of its own
  // and runs until something stops it.
  eng::Routine Ticker() {
    for (;;) {
      ++ticks;
      co_await eng::NextFrame();
    }
  }
  eng::Routine Inner() {
    trace.push_back("inner-start");
    co_await eng::NextFrame();
    trace.push_back("inner-end");
  }
  eng::Routine Outer() {
    trace.push_back("outer-start");
    co_await Inner();
    trace.push_back("outer-end");
  }
  bool flag = false;
  eng::Routine Until() {
    co_await eng::WaitUntil([this] { return flag; });
    trace.push_back("until");
  }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetBuildList({{"Main", nullptr}});
    engine.LoadSceneImmediate(0);
    runner = eng::NewObject("R")->AddComponent<Runner>();
  }
  eng::Engine engine;
  Runner* runner = nullptr;
};

TEST_F(Routines, GameTimeWaitsStopAtTimeScaleZeroRealTimeWaitsDoNot) {
  runner->StartCoroutine(runner->GameWait(0.5f));
  runner->StartCoroutine(runner->RealWait(0.5f));
  eng::Time::SetTimeScale(0.f);
  // 60 frames are 1 s of real time, twice the wait, while game time adds nothing.
  engine.RunFrames(60);
  EXPECT_EQ(runner->trace, std::vector<std::string>{"real"});
  eng::Time::SetTimeScale(1.f);
  // 0.5 s is 30 frames; the extra one absorbs rounding.
  engine.RunFrames(31);
  EXPECT_EQ(runner->trace, (std::vector<std::string>{"real", "game"}));
}

TEST_F(Routines, SlowMotionStretchesGameTimeWaits) {
  eng::Time::SetTimeScale(0.05f);
  runner->StartCoroutine(runner->GameWait(0.05f));  // one real second at 0.05
  // Each frame adds 0.05/60 s of game time, so the wait needs about 60 frames: 55 is short of it,
  // 65 past it.
  engine.RunFrames(55);
  EXPECT_TRUE(runner->trace.empty());
  engine.RunFrames(10);
  EXPECT_EQ(runner->trace.size(), 1u);
}

TEST_F(Routines, RunAtOnceUpToTheFirstWaitThenOncePerFrame) {
  runner->StartCoroutine(runner->Ticker());
  EXPECT_EQ(runner->ticks, 1);
  engine.RunFrames(5);
  EXPECT_EQ(runner->ticks, 6);
  EXPECT_EQ(engine.runningRoutines(), 1u);
}

TEST_F(Routines, StopByHandleAndByDeactivation) {
  auto h = runner->StartCoroutine(runner->Ticker());
  runner->StartCoroutine(runner->GameWait(0.1f));
  engine.Frame();
  runner->StopCoroutine(h);
  engine.RunFrames(3);
  // One tick at the start and one in the single frame before the stop. The 0.1 s wait, about 6
  // frames, has had only 4, so it is the one still running.
  EXPECT_EQ(runner->ticks, 2);
  EXPECT_EQ(engine.runningRoutines(), 1u);

  runner->StartCoroutine(runner->Ticker());
  runner->gameObject()->SetActive(false);
  EXPECT_EQ(engine.runningRoutines(), 0u);
  runner->gameObject()->SetActive(true);
  // 10 frames exceed the 0.1 s wait, so an empty trace shows that it was ended, not just held
  // back.
  engine.RunFrames(10);
  EXPECT_EQ(runner->ticks, 3) << "deactivation ends routines for good";
  EXPECT_TRUE(runner->trace.empty());
  // Starting on an inactive object does nothing.
  runner->gameObject()->SetActive(false);
  EXPECT_FALSE(runner->StartCoroutine(runner->Ticker()));
}

TEST_F(Routines, DeactivationStopsOnlyItsOwnRoutinesAfterFinishesStopsAndClones) {
  // Its own routines finish or are stopped first, then new ones start:
  // deactivating it must still stop them, and only them.
  Runner* other = eng::NewObject("O")->AddComponent<Runner>();
  other->StartCoroutine(other->Ticker());
  // 0.01 s is less than one frame, so this finishes by itself, while the ticker after it is
  // stopped by handle.
  runner->StartCoroutine(runner->GameWait(0.01f));
  const auto h = runner->StartCoroutine(runner->Ticker());
  engine.RunFrames(3);
  runner->StopCoroutine(h);
  EXPECT_EQ(runner->trace, std::vector<std::string>{"game"});
  runner->StartCoroutine(runner->Ticker());
  runner->StartCoroutine(runner->Ticker());
  const int before = runner->ticks;
  runner->gameObject()->SetActive(false);
  engine.RunFrames(3);
  EXPECT_EQ(runner->ticks, before);
  EXPECT_EQ(engine.runningRoutines(), 1u) << "the other component's ticker runs on";

  // A copy starts with no routines of its own: destroying it leaves the
  // original's running, and its own stop with it.
  eng::GameObject* copy = eng::Instantiate(*other->gameObject());
  Runner* copied = copy->GetComponent<Runner>();
  ASSERT_NE(copied, nullptr);
  copied->StartCoroutine(copied->Ticker());
  EXPECT_EQ(engine.runningRoutines(), 2u);
  engine.DestroyImmediate(copy);
  EXPECT_EQ(engine.runningRoutines(), 1u);
  const int otherTicks = other->ticks;
  engine.RunFrames(2);
  EXPECT_EQ(other->ticks, otherTicks + 2);
}

TEST_F(Routines, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
  runner->StartCoroutine(runner->Outer());
  EXPECT_EQ(runner->trace, (std::vector<std::string>{"outer-start", "inner-start"}));
  // One frame ends Inner's wait and also carries Outer to its end; the caller needs no frame of
  // its own.
  engine.Frame();
  EXPECT_EQ(runner->trace, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
  EXPECT_EQ(engine.runningRoutines(), 0u);
}

TEST_F(Routines, WaitUntilAndDestroyedOwner) {
  runner->StartCoroutine(runner->Until());
  engine.RunFrames(3);
  EXPECT_TRUE(runner->trace.empty());
  runner->flag = true;
  engine.Frame();
  EXPECT_EQ(runner->trace, std::vector<std::string>{"until"});

  runner->StartCoroutine(runner->Ticker());
  eng::Destroy(runner->gameObject());
  engine.Frame();
  EXPECT_EQ(engine.runningRoutines(), 0u);
}

// A routine that deactivates its own object while running must not free its
// own frame under itself.
class SelfStopper : public eng::Component {
  ENG_COMPONENT(SelfStopper)
 public:
  bool after = false;
  eng::Routine Run() {
    co_await eng::NextFrame();
    gameObject()->SetActive(false);
    // Reached because deactivating lets the routine run on to its next wait; a value of false at
    // the end would mean that it was resumed once more.
    after = true;
    co_await eng::NextFrame();
    after = false;
  }
};

TEST_F(Routines, RoutineDeactivatingItsOwnObject) {
  auto* s = eng::NewObject("S")->AddComponent<SelfStopper>();
  s->StartCoroutine(s->Run());
  engine.RunFrames(3);
  EXPECT_TRUE(s->after);
  EXPECT_EQ(engine.runningRoutines(), 0u);
}

}  // namespace
