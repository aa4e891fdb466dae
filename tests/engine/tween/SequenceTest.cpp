/*
 * Steps sequences through fixed frames and checks where their child tweens leave the targets and
 * in which order the callbacks report. Record, from the fixture, appends names to events, so the
 * order of that list is the order of the calls. The frame lengths of 0.125 and 0.25 s are exact in
 * binary, so step boundaries are hit without rounding drift.
 */
#include "TweenFixture.h"
#include "engine/core/Transform.h"

namespace eng::test {
namespace {

TEST_F(TweenTest, SequenceRunsItsTimelineInOrderWithJoinsAndCallbacks) {
  Transform* a = NewTransform("a");
  Transform* b = NewTransform("b");
  Sequence s = Tween::NewSequence();
  // The timeline: a moves from 0 to 0.5 s with b alongside until 0.25, the callback fires at 0.5,
  // the interval lasts until 0.75, and the second move ends at 1.25. InsertCallback takes an
  // absolute time, so it fires at 0.125 although it is added last.
  s.Append(Tween::MoveX(a, 1.f, 0.5f).SetEase(Ease::Linear).OnStart(Record("a start")).OnComplete(Record("a done")))
      .Join(Tween::MoveX(b, 2.f, 0.25f).OnStart(Record("b start")).OnComplete(Record("b done")))
      .AppendCallback(Record("callback"))
      .AppendInterval(0.25f)
      .Append(
          Tween::MoveX(a, 3.f, 0.5f).SetEase(Ease::Linear).OnStart(Record("a2 start")).OnComplete(Record("a2 done")))
      .InsertCallback(0.125f, Record("inserted"));
  s.OnComplete(Record("sequence done"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

  Frames(7, 0.125f);                       // 0.875 s: the second move of `a` is a quarter done
  EXPECT_FLOAT_EQ(a->position().x, 1.5f);  // it started where the first one ended
  EXPECT_FLOAT_EQ(b->position().x, 2.f);
  // Eleven frames make 1.375 s, past the end at 1.25, so the finished sequence has emptied its
  // handle.
  Frames(4, 0.125f);
  EXPECT_EQ(events, (std::vector<std::string>{"a start", "b start", "inserted", "b done", "a done", "callback",
                                              "a2 start", "a2 done", "sequence done"}));
  EXPECT_FALSE(s);
  EXPECT_FLOAT_EQ(a->position().x, 3.f);
}

TEST_F(TweenTest, LoopedSequenceRestartsItsStepsAndReportsThemEachLoop) {
  float fill = 0.f;
  int fills = 0;
  Sequence s = Tween::NewSequence();
  s.Append(Tween::Float(0.f, 1.f, 0.5f, [&](float v) { fill = v; }).SetEase(Ease::Linear).OnComplete([&] { ++fills; }))
      .SetLoops(3)
      .OnComplete(Record("full"));
  Frames(6, 0.125f);  // 0.75 s: halfway through the second loop
  EXPECT_FLOAT_EQ(fill, 0.5f);
  EXPECT_EQ(fills, 1);
  // Sixteen frames make 2 s, past the three loops of 0.5 s. The child reports each loop, the
  // sequence just once at the end.
  Frames(10, 0.125f);
  EXPECT_EQ(fills, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"full"}));
  EXPECT_FLOAT_EQ(fill, 1.f);
}

TEST_F(TweenTest, KillingASequenceStopsItsStepsAndAChildsDeadTargetOnlyStopsThatChild) {
  Transform* a = NewTransform("a");
  GameObject* doomed = engine.NewObject("doomed");
  Sequence s = Tween::NewSequence();
  s.Append(Tween::MoveX(a, 1.f, 1.f).SetEase(Ease::Linear))
      .Join(Tween::MoveX(&doomed->transform(), 1.f, 1.f).OnComplete(Record("doomed done")))
      .AppendCallback(Record("after"));
  Frames(2, 0.25f);
  // Both moves are half done here. The callback still waits for the 1 s mark, reached in the next
  // three frames.
  DestroyImmediate(doomed);
  Frames(3, 0.25f);
  EXPECT_EQ(events, (std::vector<std::string>{"after"}));
  EXPECT_FLOAT_EQ(a->position().x, 1.f);

  events.clear();
  Sequence k = Tween::NewSequence();
  // The move starts from x = 1, where the first sequence left it, so half a second of the way to 5
  // gives 3.
  k.Append(Tween::MoveX(a, 5.f, 1.f).SetEase(Ease::Linear).OnComplete(Record("child done")))
      .AppendCallback(Record("callback"));
  k.OnComplete(Record("k done"));
  Frames(2, 0.25f);
  EXPECT_EQ(Tween::Kill(a), 0);  // the move belongs to the sequence
  k.Kill();
  Frames(8, 0.25f);
  EXPECT_FLOAT_EQ(a->position().x, 3.f);
  EXPECT_TRUE(events.empty());
}

TEST_F(TweenTest, KeptSequenceRestartsFromItsFirstValues) {
  Transform* a = NewTransform("a");
  Sequence s = Tween::NewSequence();
  s.Append(Tween::MoveX(a, 2.f, 0.5f).SetEase(Ease::Linear)).Append(Tween::MoveX(a, 4.f, 0.5f).SetEase(Ease::Linear));
  // Without this the handle would be empty after completion and there would be nothing to restart.
  s.SetAutoKill(false);
  Frames(10, 0.125f);
  EXPECT_TRUE(s.IsComplete());
  EXPECT_FLOAT_EQ(a->position().x, 4.f);
  s.Restart();
  // Restart puts the first value back at once, before a frame runs. Six frames later, at 0.75 s,
  // the second move is half done: 2 + 2 * 0.5 = 3.
  EXPECT_FLOAT_EQ(a->position().x, 0.f);
  Frames(6, 0.125f);
  EXPECT_FLOAT_EQ(a->position().x, 3.f);
}

}  // namespace
}  // namespace eng::test
