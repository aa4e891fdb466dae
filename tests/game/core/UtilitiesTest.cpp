/*
 * Checks the small helpers shared by the game's code: time text, debug logging, the wall clock,
 * pooled waits and vibration. Apart from the shared wait test, which steps an engine frame by
 * frame through EngineFixture, the tests call static functions directly. The clock and vibration
 * tests put a double of their own in place and take it out again before they end, then check what
 * happens without it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "game/core/DebugCustom.h"
#include "game/core/Helper.h"
#include "game/core/Vibration.h"
#include "game/core/Yielders.h"
#include "platform/Platform.h"

namespace game {
namespace {

using eng::ManualClock;
using eng::WallClock;

TEST(HelperTest, FormatTime) {
  struct Case {
    int minute, second;
    bool special;
    const char* expected;
  };
  // Two digits are a minimum and not a limit, so 100 minutes stay "100:05". A negative second
  // reads as 00 and borrows nothing from the minutes.
  const Case cases[] = {
      {5, 7, false, "05:07"},    {12, 30, true, "12M 30S"}, {0, 0, false, "00:00"},  {9, 9, true, "09M 09S"},
      {100, 5, false, "100:05"}, {10, 10, false, "10:10"},  {0, -1, false, "00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Helper::FormatTime(c.minute, c.second, c.special), c.expected) << c.minute << " " << c.second;
}

// Chatter stays silent; a reported failure reaches the error log.
TEST(DebugCustomTest, OnlyErrorsAreLogged) {
  eng::LogCapture log;
  DebugCustom::Log("chatter ", 1);
  DebugCustom::LogColor("colour ", 2);
  DebugCustom::LogError("File load error ", 3);
  EXPECT_EQ(log.CountContaining(""), 1u);
  // The text and the number passed to LogError arrive joined in a single message.
  EXPECT_EQ(log.CountContaining("File load error 3", eng::LogLevel::Error), 1u);
}

TEST(WallClockTest, DateTimesRoundTripToTheSecondAndOnlyTheirOwnShapeParses) {
  const WallClock::TimePoint t = WallClock::Parse("2024-03-09 07:05:03").value();
  EXPECT_EQ(WallClock::Format(t), "2024-03-09 07:05:03");
  // Forty-nine hours are two days and one hour, so both the date and the hour change on the way
  // through the text.
  EXPECT_EQ(WallClock::Parse(WallClock::Format(t + std::chrono::hours(49))), t + std::chrono::hours(49));
  // The fraction of a second is dropped, never rounded up into the future.
  EXPECT_EQ(WallClock::Format(t + std::chrono::milliseconds(999)), "2024-03-09 07:05:03");
  // Some of these have the wrong shape, such as missing zeros, a T or a trailing letter. Others
  // have the right shape but name no real moment: month 13, day 0, hour 24, or 29 February in a
  // year without one.
  for (const char* bad : {"", "garbage", "12/23/2026 05:44:00", "2024-3-9 7:5:3", "2024-03-09 07:05:03x",
                          "2024-03-09T07:05:03", "2024-13-01 00:00:00", "2023-02-29 10:00:00", "2024-01-01 24:00:00",
                          "2024-01-01 10:60:00", "2024-00-10 10:00:00", "-024-01-01 10:00:00"})
    EXPECT_FALSE(WallClock::Parse(bad).has_value()) << bad;
  EXPECT_TRUE(WallClock::Parse("2024-02-29 23:59:59").has_value());
}

TEST(WallClockTest, AnInstalledClockIsTheGamesTimeUntilRemoved) {
  // Install is given the address of this local, so it has to be taken out before the test returns.
  ManualClock clock(WallClock::Parse("2030-01-01 00:00:00").value());
  WallClock::Install(&clock);
  clock.Advance(std::chrono::minutes(10));
  EXPECT_EQ(WallClock::Format(WallClock::CurrentTime()), "2030-01-01 00:10:00");
  WallClock::Install(nullptr);
  EXPECT_LT(std::chrono::abs(WallClock::CurrentTime() - std::chrono::system_clock::now()), std::chrono::seconds(5));
}

// The pool is keyed by the duration rounded to hundredths: 0.504 becomes 50 and shares the wait of
// 0.5, while 0.506 becomes 51 and waits 0.51 s. Addresses are compared because sharing is the
// point, and they must stay valid as further waits are added.
TEST(YieldersTest, DurationsShareOneWaitPerHundredth) {
  const eng::WaitForSeconds& half = Yielders::Get(0.5f);
  EXPECT_EQ(&Yielders::Get(0.5f), &half);
  EXPECT_EQ(&Yielders::Get(0.504f), &half);
  const eng::WaitForSeconds& other = Yielders::Get(0.506f);
  EXPECT_NE(&other, &half);
  EXPECT_FLOAT_EQ(other.seconds, 0.51f);
  EXPECT_EQ(&Yielders::EndOffFrame(), &Yielders::EndOffFrame());
  EXPECT_EQ(&Yielders::Get(-1.f), &Yielders::Get(0.f));
  // NaN fails every ordered comparison, so a plain check for negative values would not catch it.
  EXPECT_FLOAT_EQ(Yielders::Get(std::numeric_limits<float>::quiet_NaN()).seconds, 0.f);
}

class Waiter : public eng::Component {
  ENG_COMPONENT(Waiter)
 public:
  // Negative until the routine has resumed.
  double resumedAt = -1;
  eng::Routine Wait() {
    co_await Yielders::Get(0.5f);
    resumedAt = eng::Time::time();
  }
};

class SharedWaitTest : public testing::EngineFixture {};

// At 60 frames a second, the first routine starts at 0 and is due at 0.5 s, the second starts at
// 0.25 s and is due at 0.75 s. The 75 frames in all cover 1.25 s, enough for both. A deadline kept
// in the shared wait would spoil the 0.25 s gap; the tolerance of 0.02 allows for about one frame.
TEST_F(SharedWaitTest, RoutinesSharingAWaitKeepTheirOwnDeadlines) {
  auto* first = eng::NewObject("A")->AddComponent<Waiter>();
  auto* second = eng::NewObject("B")->AddComponent<Waiter>();
  engine().Frame();
  first->StartCoroutine(first->Wait());
  for (int i = 0; i < 15; ++i) engine().Frame();  // 0.25 s later
  second->StartCoroutine(second->Wait());
  for (int i = 0; i < 60; ++i) engine().Frame();
  ASSERT_GT(first->resumedAt, 0);
  ASSERT_GT(second->resumedAt, 0);
  EXPECT_NEAR(second->resumedAt - first->resumedAt, 0.25, 0.02);
}

class RecordingVibration : public platform::IVibration {
 public:
  void Vibrate(long ms) override { calls.push_back(ms); }
  std::vector<long> calls;
};

TEST(VibrationTest, RequestsReachTheInstalledService) {
  // Declared outside the inner block so that it outlives the installation that points to it.
  RecordingVibration device;
  {
    platform::PlatformServices s;
    s.vibration = &device;
    platform::ScopedPlatformServices installed(s);
    Vibration::Vibrate(40);
  }
  EXPECT_EQ(device.calls, std::vector<long>{40});

  // Nothing installed: a device without a vibrator, the request goes nowhere.
  eng::LogCapture log;
  Vibration::Vibrate(25);
  // Still the one call from before: the end of the block took the device out of use.
  EXPECT_EQ(device.calls, std::vector<long>{40});
  EXPECT_EQ(log.CountContaining("Vibrate"), 0u);
}

}  // namespace
}  // namespace game
