/*
 * Checks small helpers that need no Engine object: text formatting, seeded random numbers, events,
 * the block pool and log capture. The tests share no fixture. The pool's heap call counter and the
 * log's enabled flag are reached through free or static functions, so the tests compare with a
 * value read beforehand or put the old setting back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

TEST(Format, PositionalAndPadded) {
  // A format of 00 pads to two digits, so 1 and 5 give 01:05. An index with no argument stays as
  // written, and doubled braces stand for single ones, so {{0}} gives {0} and not 1.
  struct Case {
    std::string got, want;
  } cases[] = {
      {eng::Format("LEVEL {0}", 3), "LEVEL 3"},  {eng::Format("{0:00}:{1:00}", 1, 5), "01:05"},
      {eng::Format("{1}-{0}", "a", "b"), "b-a"}, {eng::Format("+{0}", 500), "+500"},
      {eng::Format("{0}%", 12.5), "12.5%"},      {eng::Format("{2} stays", 1), "{2} stays"},
      {eng::Format("{{0}}", 1), "{0}"},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Random, RangesAndSeeding) {
  eng::Rng a(7), b(7);
  bool sawMin = false, sawMaxMinus1 = false;
  for (int i = 0; i < 2000; ++i) {
    int v = a.Range(2, 5);
    EXPECT_EQ(v, b.Range(2, 5)) << "same seed, same sequence";
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 5) << "integer upper bound is exclusive";
    sawMin |= v == 2;
    sawMaxMinus1 |= v == 4;
    float f = a.Range(1.f, 2.f);
    // b has to make the same draws as a, in the same order. Without this one the two sequences
    // would drift apart and the comparison above would fail.
    b.Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
    ASSERT_LE(glm::length(a.InsideUnitSphere()), 1.f);
    b.InsideUnitSphere();
  }
  EXPECT_TRUE(sawMin && sawMaxMinus1);
  EXPECT_EQ(a.Range(3, 3), 3) << "an empty range returns its lower end";
}

TEST(Event, ListenersRemovedDuringInvokeAreSkipped) {
  eng::Event<int> ev;
  std::vector<int> calls;
  // The first listener captures this by reference, so it sees the id assigned further down, before
  // Invoke runs.
  eng::ListenerId second = 0;
  ev.Add([&](int v) {
    calls.push_back(v);
    ev.Remove(second);
    ev.Add([&](int w) { calls.push_back(100 + w); });
  });
  second = ev.Add([&](int v) { calls.push_back(-v); });
  ev.Invoke(1);
  EXPECT_EQ(calls, std::vector<int>{1}) << "removed listener skipped; added one waits";
  calls.clear();
  ev.Invoke(2);
  // The listener added during the first Invoke now runs and gives 100 + 2. The one added during
  // this Invoke waits again, and removing second once more changes nothing.
  EXPECT_EQ(calls, (std::vector<int>{2, 102}));
}

// What a level reserves it then takes without a heap call, more than one
// slab's worth included; blocks freed go back for the next taker.
TEST(BlockPool, ReservedBlocksAreTakenWithoutTheHeap) {
  constexpr size_t kSize = 3000, kCount = 200;  // 200 of 4 KiB: more than one slab
  eng::BlockReserve(kSize, kCount);
  // Read after the reserve, so that the heap calls made by the reserve itself are not counted.
  const size_t before = eng::BlockPoolHeapCalls();
  std::vector<void*> blocks;
  for (size_t i = 0; i < kCount; ++i) blocks.push_back(eng::BlockAlloc(kSize));
  EXPECT_EQ(eng::BlockPoolHeapCalls(), before);
  for (void* b : blocks) eng::BlockFree(b);
  eng::BlockReserve(kSize, kCount);  // still there: nothing to add
  EXPECT_EQ(eng::BlockPoolHeapCalls(), before);
}

TEST(Log, CaptureSeesMessagesWhilePrintingIsOff) {
  bool was = eng::Log::Enabled();
  eng::Log::SetEnabled(false);
  eng::LogCapture cap;
  eng::Log::Warning("table 'x' missing");
  eng::Log::Error("boom");
  // Put back so that tests running later in the process find the setting unchanged.
  eng::Log::SetEnabled(was);
  EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 1u);
  EXPECT_EQ(cap.CountContaining("boom", eng::LogLevel::Error), 1u);
}

}  // namespace
