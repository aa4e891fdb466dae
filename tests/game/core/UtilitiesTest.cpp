#include <gtest/gtest.h>

#include <limits>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "game/core/Helper.h"
#include "game/core/Vibration.h"
#include "game/core/Yielders.h"
#include "platform/Platform.h"

namespace game {
namespace {

TEST(HelperTest, FormatTime) {
  struct Case {
    int minute, second;
    bool special;
    const char* expected;
  };
  const Case cases[] = {
      {5, 7, false, "05:07"},    {12, 30, true, "12M 30S"}, {0, 0, false, "00:00"},  {9, 9, true, "09M 09S"},
      {100, 5, false, "100:05"}, {10, 10, false, "10:10"},  {0, -1, false, "00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Helper::FormatTime(c.minute, c.second, c.special), c.expected) << c.minute << " " << c.second;
}

TEST(YieldersTest, DurationsShareOneWaitPerHundredth) {
  const eng::WaitForSeconds& half = Yielders::Get(0.5f);
  EXPECT_EQ(&Yielders::Get(0.5f), &half);
  EXPECT_EQ(&Yielders::Get(0.504f), &half);
  const eng::WaitForSeconds& other = Yielders::Get(0.506f);
  EXPECT_NE(&other, &half);
  EXPECT_FLOAT_EQ(other.seconds, 0.51f);
  EXPECT_EQ(&Yielders::EndOffFrame(), &Yielders::EndOffFrame());
  EXPECT_EQ(&Yielders::Get(-1.f), &Yielders::Get(0.f));
  EXPECT_FLOAT_EQ(Yielders::Get(std::numeric_limits<float>::quiet_NaN()).seconds, 0.f);
}

class Waiter : public eng::Component {
  ENG_COMPONENT(Waiter)
 public:
  double resumedAt = -1;
  eng::Routine Wait() {
    co_await Yielders::Get(0.5f);
    resumedAt = eng::Time::time();
  }
};

class SharedWaitTest : public testing::EngineFixture {};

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
  RecordingVibration device;
  {
    platform::PlatformServices s;
    s.vibration = &device;
    platform::ScopedPlatformServices installed(s);
    Vibration::Vibrate(40);
  }
  EXPECT_EQ(device.calls, std::vector<long>{40});

  eng::LogCapture log;
  Vibration::Vibrate(25);  // the desktop stand-in only logs
  EXPECT_EQ(log.CountContaining("Vibrate 25 ms"), 1u);
}

}  // namespace
}  // namespace game
