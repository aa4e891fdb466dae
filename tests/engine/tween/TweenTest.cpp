/*
 * Checks easing curves and single tweens by stepping the engine and comparing the tweened value
 * with one worked out by hand. A tween made through the static Tween functions is advanced by the
 * fixture's manager as engine.Frame runs, and its handle reads empty once it finishes or is
 * killed, unless auto-kill is off. Frames uses 0.1 s steps by default, which are not exact in
 * binary, so many checks allow a small tolerance. The last test has an engine but no manager.
 */
#include <climits>

#include "TweenFixture.h"
#include "engine/core/Transform.h"

namespace eng::test {
namespace {

TEST(Ease, CurvesStartAtZeroEndAtOneAndHaveTheirShape) {
  // Walks the enum by value, so a curve placed outside Linear to InOutBack is not covered by this
  // loop.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBack); ++e) {
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0.f), 0.f, 1e-4f) << e;
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1.f), 1.f, 1e-4f) << e;
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  // The first half of this curve is 4 * t^3, and 4 * 0.25^3 = 0.0625.
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutCubic, 0.25f), 0.0625f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.f);  // overshoots
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.f);   // pulls back first
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.f);
}

TEST_F(TweenTest, MoveUsesOutQuadByDefaultCompletesOnceAndThenReadsEmpty) {
  Transform* t = NewTransform();
  int completed = 0;
  Tween h = Tween::Move(t, {10.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completed; });
  EXPECT_TRUE(h);
  Frames(5);
  // Half way through, OutQuad gives 1 - 0.5^2 = 0.75 of the 10 units.
  EXPECT_NEAR(t->position().x, 7.5f, 1e-4f);
  Frames(5);
  EXPECT_NEAR(t->position().x, 10.f, 1e-5f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(h);
  Frames(3);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, SingleAxisAndRelativeMovesLeaveTheOtherAxesToOthers) {
  Transform* t = NewTransform();
  t->SetPosition({1.f, 2.f, 3.f});
  // Relative makes 50 an offset from the starting y of 2, so the move ends at 52.
  Tween::MoveY(t, 50.f, 1.f).SetRelative().SetEase(Ease::Linear);
  Frames(5);
  // The current y is passed back in so that only x changes; the tween writes y alone, so this x
  // must survive to the end.
  t->SetPosition({7.f, t->position().y, 3.f});  // someone else moves x meanwhile
  Frames(5);
  EXPECT_NEAR(t->position().x, 7.f, 1e-5f);
  EXPECT_NEAR(t->position().y, 52.f, 1e-4f);
}

TEST_F(TweenTest, YoyoLoopsPlayBackAndForthAndAnEvenCountEndsAtTheStart) {
  std::vector<float> values;
  int steps = 0, completed = 0;
  Tween::Float(0.7f, 1.f, 0.25f, [&](float v) { values.push_back(v); })
      .SetEase(Ease::Linear)
      .SetLoops(6, LoopType::Yoyo)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completed; });
  Frames(16, 0.125f);  // 2 s; the tween takes 1.5 s
  // Six plays of 0.25 s at 0.125 s a frame make 12 setter calls. The four frames after the end
  // must add none.
  ASSERT_EQ(values.size(), 12u);
  EXPECT_FLOAT_EQ(values[0], 0.85f);
  EXPECT_FLOAT_EQ(values[1], 1.f);    // top of the first play
  EXPECT_FLOAT_EQ(values[2], 0.85f);  // on the way back
  EXPECT_FLOAT_EQ(values[3], 0.7f);   // back at the start
  EXPECT_FLOAT_EQ(values[4], 0.85f);
  EXPECT_FLOAT_EQ(values.back(), 0.7f);
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RestartLoopsJumpBackAndForeverNeverCompletes) {
  std::vector<float> values;
  bool completed = false;
  // A loop count of -1 repeats without end, so the handle stays playing after 50 frames.
  Tween h = Tween::Float(0.f, 1.f, 0.4f, [&](float v) { values.push_back(v); })
                .SetEase(Ease::Linear)
                .SetLoops(-1)
                .OnComplete([&] { completed = true; });
  Frames(50);
  ASSERT_EQ(values.size(), 50u);
  // Index 2 is the third frame, 0.3 s into a play of 0.4 s.
  EXPECT_NEAR(values[2], 0.75f, 1e-4f);
  EXPECT_NEAR(values[4], 0.25f, 1e-3f);   // 0.5 s: second play, restarted from 0
  // Twelve plays fill 4.8 s, leaving 0.1 s of the thirteenth. The tolerance is wider because
  // rounding adds up over the frames.
  EXPECT_NEAR(values[48], 0.25f, 1e-2f);  // 4.9 s
  EXPECT_FALSE(completed);
  EXPECT_TRUE(h.IsPlaying());
}

TEST_F(TweenTest, DelayHoldsTheStartAndOnStartRunsWhenItEnds) {
  Transform* t = NewTransform();
  Tween::LocalMove(t, {0.f, 0.f, 4.f}, 0.4f)
      .SetDelay(0.5f)
      .SetEase(Ease::Linear)
      .OnStart(Record("start"))
      .OnComplete(Record("done"));
  Frames(4);
  EXPECT_EQ(t->localPosition().z, 0.f);
  EXPECT_TRUE(events.empty());
  Frames(2);  // 0.6 s: 0.1 s into the tween
  // A quarter of the 0.4 s move to z = 4 has passed, which gives 1.
  EXPECT_NEAR(t->localPosition().z, 1.f, 1e-3f);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  Frames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "done"}));
}

TEST_F(TweenTest, KillLeavesTheValueWhereItIsWithoutCompleting) {
  Transform* t = NewTransform();
  Transform* other = NewTransform();
  Tween a = Tween::Move(t, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear).OnComplete(Record("a done"));
  Tween::Scale(t, 3.f, 1.f).OnComplete(Record("scale done"));
  Tween::Move(other, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear).OnComplete(Record("b done"));
  Frames(4);
  // The count covers the move and the scale on t. The tween on the other transform runs on and
  // reports later.
  EXPECT_EQ(Tween::Kill(t), 2);
  EXPECT_FALSE(a);
  EXPECT_FALSE(Tween::IsTweening(t));
  float x = t->position().x;
  Frames(10);
  EXPECT_NEAR(x, 4.f, 1e-4f);
  EXPECT_EQ(t->position().x, x);
  EXPECT_EQ(events, (std::vector<std::string>{"b done"}));
  a.Kill();  // on an empty handle: nothing

  // Killing with completion jumps to the end and reports it.
  events.clear();
  Tween c = Tween::Move(other, {-5.f, 0.f, 0.f}, 1.f).OnComplete(Record("c done"));
  Frames(2);
  // Passing true writes the end value and runs OnComplete during the call, so no frame is needed
  // before the checks.
  c.Kill(true);
  EXPECT_FLOAT_EQ(other->position().x, -5.f);
  EXPECT_EQ(events, (std::vector<std::string>{"c done"}));
}

TEST_F(TweenTest, TimeScaleZeroStopsGameTimeTweensWhileRealTimeOnesRun) {
  float game = 0.f, real = 0.f;
  Tween::Float(0.f, 1.f, 1.f, [&](float v) { game = v; }).SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on unscaled time, so it keeps advancing while the time scale
  // is 0.
  Tween::Float(0.f, 1.f, 1.f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
  Frames(2);
  Time::SetTimeScale(0.f);
  Frames(3);
  // The game tween has seen two frames and the real-time one five. Two more at half speed then add
  // 0.1 to the first and 0.2 to the second.
  EXPECT_NEAR(game, 0.2f, 1e-4f);
  EXPECT_NEAR(real, 0.5f, 1e-4f);
  Time::SetTimeScale(0.5f);  // slow motion: game time runs at half speed
  Frames(2);
  EXPECT_NEAR(game, 0.3f, 1e-4f);
  EXPECT_NEAR(real, 0.7f, 1e-4f);
}

class Gauge : public Component {
  ENG_COMPONENT(Gauge)
 public:
  float fill = 0.f;
};

TEST_F(TweenTest, DestroyedTargetKillsItsTweensWithoutTouchingIt) {
  GameObject* go = engine.NewObject("gauge");
  Gauge* g = go->AddComponent<Gauge>();
  // The target g ties the tween to the component's life; the two lambdas capture the raw pointer
  // and would not notice its destruction themselves.
  Tween fill = Tween::To(
                   g, [g] { return g->fill; }, [g](float f) { g->fill = f; }, 1.f, 1.f)
                   .OnComplete(Record("fill done"))
                   .OnKill(Record("fill killed"));
  Tween move = Tween::Move(&go->transform(), {1.f, 1.f, 1.f}, 1.f).OnComplete(Record("move done"));
  Frames(3);
  EXPECT_GT(g->fill, 0.f);
  DestroyImmediate(go);  // the setter would now write into freed memory
  Frames(10);
  EXPECT_FALSE(fill);
  EXPECT_FALSE(move);
  // Neither OnComplete nor OnKill runs when the target dies, so a callback is not called on behalf
  // of a destroyed object.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Tween::PlayingCount(), 0);
}

// Its virtual functions give this base a part of its own at the front of Meter, which moves the
// Component part to a later address.
struct Listener {
  virtual ~Listener() = default;
  virtual void OnSignal() {}
};

// The Object part of this component does not sit at its start address.
class Meter : public Listener, public Component {
  ENG_COMPONENT(Meter)
 public:
  float level = 0.f;
};

TEST_F(TweenTest, KillByComponentFindsItsTweensWhateverTheBaseOrder) {
  Meter* m = engine.NewObject("meter")->AddComponent<Meter>();
  Tween::To(
      m, [m] { return m->level; }, [m](float v) { m->level = v; }, 1.f, 1.f);
  Frames(1);
  // The Meter pointer and its Component part have different addresses, so the lookup must compare
  // the same converted pointer that was stored when the tween was made.
  EXPECT_TRUE(Tween::IsTweening(m));
  EXPECT_EQ(Tween::Kill(m), 1);
  EXPECT_FALSE(Tween::IsTweening(m));
}

// A counter at the int limit (a wallet that stopped there) is a float
// rounding past it; the shown value must not wrap to a negative one.
TEST_F(TweenTest, IntTweenToTheIntLimitEndsThereNotNegative) {
  int shown = 0;
  // As a float, INT_MAX (2147483647) rounds up to 2147483648, which an int cannot hold.
  Tween::Int(INT_MAX - 100, INT_MAX, 0.1f, [&](int v) { shown = v; });
  Frames(10);
  EXPECT_EQ(shown, INT_MAX);
}

TEST_F(TweenTest, KeptTweenRestartsWithNewValuesAndCompletesAgain) {
  int shown = -1;
  Tween count = Tween::Int(0, 100, 0.3f, [&](int v) { shown = v; })
                    .SetAutoKill(false)
                    .SetEase(Ease::Linear)
                    .OnComplete(Record("done"));
  Frames(5);
  EXPECT_EQ(shown, 100);
  EXPECT_TRUE(count);
  EXPECT_TRUE(count.IsComplete());
  EXPECT_FALSE(count.IsPlaying());
  count.Play();  // a completed tween stays at its end
  Frames(1);
  EXPECT_EQ(shown, 100);

  // New values take effect with the Restart that follows: 0.1 s of 0.3 s from 50 to 200 gives 100.
  // The check allows 1 either way for the conversion to int.
  count.ChangeValues(50.f, 200.f);
  count.Restart();
  Frames(1);
  EXPECT_NEAR(shown, 100, 1);  // a third of the way from 50 to 200
  count.Pause();
  Frames(5);
  EXPECT_NEAR(shown, 100, 1);
  count.Play();
  Frames(5);
  EXPECT_EQ(shown, 200);
  // One entry for each finished run; calling Play on the completed tween added none.
  EXPECT_EQ(events, (std::vector<std::string>{"done", "done"}));
  count.Kill();
  EXPECT_FALSE(count);
}

TEST_F(TweenTest, CallbacksMayChainNewTweensAndKillTheirOwnTarget) {
  // A reload-style chain: each tween starts when the previous completes.
  Transform* gun = NewTransform("gun");
  Tween::LocalMove(gun, {0.f, 1.f, 0.f}, 0.2f).OnComplete([&] {
    Tween::LocalRotate(gun, glm::vec3(0.f, 0.f, 90.f), 0.2f).OnComplete([&] {
      // Kill must come before the new move is made: that move has the same target and would be
      // killed along with the rotation if the two lines were swapped.
      Tween::Kill(gun);  // kills the rotation itself, from inside its own callback
      Tween::LocalMove(gun, {0.f, 0.f, 0.f}, 0.2f).OnComplete(Record("chain done"));
    });
  });
  // The three links take 0.2 s each, so one second leaves room for the frames on which they hand
  // over.
  Frames(10);
  EXPECT_EQ(events, (std::vector<std::string>{"chain done"}));
  EXPECT_NEAR(gun->localEulerAngles().z, 90.f, 1e-3f);
  EXPECT_NEAR(glm::length(gun->localPosition()), 0.f, 1e-5f);
}

TEST_F(TweenTest, FinishedTweensGiveTheirSlotsBack) {
  size_t before = tweens.slotCount();
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 50; ++i) Tween::Float(0.f, 1.f, 0.05f, [](float) {});
    // Two frames outlast the 0.05 s tweens. If finished ones kept their slots, the count would end
    // above where it began.
    Frames(2);
  }
  EXPECT_EQ(tweens.slotCount(), before);
  EXPECT_EQ(Tween::PlayingCount(), 0);
}

TEST(TweenWithoutManager, GivesEmptyHandlesThatIgnoreCalls) {
  Engine engine;
  // With no TweenManager the factory returns an empty handle, and the chained setters must accept
  // it and pass it on.
  Tween h = Tween::Float(0.f, 1.f, 1.f, [](float) {}).SetDelay(1.f).SetLoops(2);
  EXPECT_FALSE(h);
  h.Kill();
  h.Restart();
  EXPECT_EQ(h.Duration(), 0.f);
}

}  // namespace
}  // namespace eng::test
