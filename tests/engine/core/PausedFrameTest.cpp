// A paused application is frozen: frames go on (real time, the frame count,
// the systems' input step and render) while game time and everything that
// runs on it stand still, and coming back resumes where it stopped.
#include <gtest/gtest.h>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Engine.h"

namespace {

struct Counts {
  int fixed = 0, update = 0, late = 0, started = 0, routineTicks = 0, realtimeTicks = 0;
};

// Writes its calls into a Counts owned by the test. The pointer has no null check, so it must be
// set after AddComponent and before the first frame, when Start first uses it.
class Counter : public eng::Component {
  ENG_COMPONENT(Counter)
 public:
  Counts* counts = nullptr;
  void Start() override {
    ++counts->started;
    StartCoroutine(Ticks());
    StartCoroutine(RealTicks());
  }
  void FixedUpdate() override { ++counts->fixed; }
  void Update() override { ++counts->update; }
  void LateUpdate() override { ++counts->late; }

 private:
  eng::Routine Ticks() {
    for (;;) {
      co_await eng::WaitForSeconds(0.1f);
      ++counts->routineTicks;
    }
  }
  eng::Routine RealTicks() {
    for (;;) {
      co_await eng::WaitForSecondsRealtime(0.1f);
      ++counts->realtimeTicks;
    }
  }
};

struct SystemCounts : eng::System {
  int input = 0, fixed = 0, animate = 0, tweens = 0, render = 0;
  void OnInput() override { ++input; }
  void OnFixedStep(float) override { ++fixed; }
  void OnAnimate(float) override { ++animate; }
  void OnTweens() override { ++tweens; }
  void OnRender() override { ++render; }
};

class PausedFrames : public ::testing::Test {
 protected:
  PausedFrames() {
    // The second entry is there for LoadSceneAsync(1) in the last test; both builders add nothing.
    engine.SetBuildList({{"Main", [](eng::Scene&) { return true; }}, {"Level", [](eng::Scene&) { return true; }}});
    engine.LoadSceneImmediate(0);
    engine.AddSystem(&systems);
    counter = eng::NewObject("Game")->AddComponent<Counter>();
    counter->counts = &game;
    overlay = eng::NewObject("SdkView")->AddComponent<Counter>();
    overlay->counts = &view;
    overlay->SetRunsWhilePaused(true);
    // Half a second at 1/60 s lets Start run and the routines reach their waits, so later
    // comparisons begin from a running state.
    engine.RunFrames(30);
  }
  // Members are destroyed in reverse order, systems before engine, so the engine must drop its
  // pointer here while both still exist.
  ~PausedFrames() override { engine.RemoveSystem(&systems); }

  eng::Engine engine;
  SystemCounts systems;
  Counts game, view;
  Counter* counter = nullptr;
  Counter* overlay = nullptr;
};

TEST_F(PausedFrames, EveryPauseReasonFreezesGameTimeAndWhatRunsOnIt) {
  struct Reason {
    const char* name;
    void (*away)(eng::AppLifecycle&);
    void (*back)(eng::AppLifecycle&);
  };
  const Reason reasons[] = {
      {"background",
       [](eng::AppLifecycle& l) {
         l.Apply({eng::AppChange::Kind::Background, true});
       },
       [](eng::AppLifecycle& l) {
         l.Apply({eng::AppChange::Kind::Background, false});
       }},
      {"minimised",
       [](eng::AppLifecycle& l) {
         l.Apply({eng::AppChange::Kind::Window, true});
       },
       [](eng::AppLifecycle& l) {
         l.Apply({eng::AppChange::Kind::Window, false});
       }},
      {"an SDK's full-screen view", [](eng::AppLifecycle& l) { l.Cover(true); },
       [](eng::AppLifecycle& l) { l.Cover(false); }},
  };
  // The reasons run one after another on the same engine, so each pass has to undo its own pause,
  // or the next baseline would be taken while still paused.
  for (const Reason& r : reasons) {
    SCOPED_TRACE(r.name);
    const eng::Clock before = engine.clock();
    const Counts g = game, v = view;
    const SystemCounts s = systems;
    r.away(engine.lifecycle());
    // 120 frames of 1/60 s are 2 s of real time, long enough for about 20 ticks of each 0.1 s
    // routine if anything still resumed them.
    engine.RunFrames(120);

    const eng::Clock& c = engine.clock();
    EXPECT_EQ(c.time, before.time);
    EXPECT_EQ(c.fixedTime, before.fixedTime);
    EXPECT_EQ(c.deltaTime, 0.f);
    EXPECT_EQ(c.frameCount, before.frameCount + 120) << "the run's frames still count";
    EXPECT_NEAR(c.realtimeSinceStartup, before.realtimeSinceStartup + 2.0, 1e-6);
    EXPECT_EQ(game.fixed, g.fixed);
    EXPECT_EQ(game.update, g.update);
    EXPECT_EQ(game.late, g.late);
    EXPECT_EQ(game.routineTicks, g.routineTicks);
    EXPECT_EQ(game.realtimeTicks, g.realtimeTicks) << "no routine resumes, real-time waits included";
    EXPECT_EQ(systems.fixed, s.fixed) << "physics";
    EXPECT_EQ(systems.animate, s.animate) << "animation and navigation";
    EXPECT_EQ(systems.tweens, s.tweens);
    EXPECT_EQ(systems.input, s.input + 120) << "the main loop's timers";
    EXPECT_EQ(systems.render, s.render + 120);
    EXPECT_EQ(view.update, v.update + 120) << "the covering view runs on";
    EXPECT_EQ(view.late, v.late + 120);

    // Back: one second of frames is one second of game time from where it stood.
    r.back(engine.lifecycle());
    engine.RunFrames(60);
    EXPECT_NEAR(engine.clock().time, before.time + 1.0, 1e-6);
    // One second gives 50 steps, so a step is 0.02 s. The margin of one allows for the part of a
    // step that can be left over when the pause begins.
    EXPECT_NEAR(game.fixed, g.fixed + 50, 1);
    EXPECT_EQ(game.update, g.update + 60);
    // 1 s / 0.1 s is 10 ticks; waits end on frame boundaries, so the count may be off by one.
    EXPECT_NEAR(game.routineTicks, g.routineTicks + 10, 1);
  }
}

TEST_F(PausedFrames, LoadsStartsAndDelayedDestructionWaitForTheReturn) {
  engine.lifecycle().Apply({eng::AppChange::Kind::Background, true});
  auto load = engine.LoadSceneAsync(1);
  Counts late;
  auto* made = eng::NewObject("MadeWhilePaused")->AddComponent<Counter>();
  made->counts = &late;
  eng::GameObject* doomed = eng::NewObject("Doomed");
  // The delay is game time: the 120 paused frames below cover 2 s of real time, but none of it
  // counts.
  eng::Destroy(doomed, 0.5f);
  eng::Ref<eng::GameObject> doomedRef = doomed;
  engine.RunFrames(120);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(late.started, 0);
  EXPECT_TRUE(doomedRef) << "half a second of game time has not passed";

  engine.lifecycle().Apply({eng::AppChange::Kind::Background, false});
  engine.RunFrames(2);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(late.started, 1);
  // With the 2 frames above this makes 32/60, about 0.53 s of game time, just past the 0.5 s
  // delay.
  engine.RunFrames(30);
  EXPECT_FALSE(doomedRef);
}

}  // namespace
