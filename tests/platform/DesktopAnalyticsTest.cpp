/*
 * Runs the desktop analytics service on an engine stepped frame by frame and reads back the events
 * file it leaves in a temporary folder. Answers to asynchronous requests arrive while frames run,
 * so a test steps the engine before it looks at a result. Events are written only after the
 * dependency check has passed and while collection is enabled; the others are dropped. Each
 * accepted event or user property becomes one line of JSON.
 */
#include "platform/DesktopAnalytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "TempDir.h"
#include "engine/core/Log.h"

namespace {

using nlohmann::json;
using platform::DependencyStatus;
using platform::DesktopAnalytics;

struct AnalyticsFixture : ::testing::Test {
  eng::Engine engine;
  // Holds on to the engine, so it is declared after it and destroyed before it.
  platform::MainLoop loop{engine};
  TempDir dir;
  platform::AnalyticsSettings settings;
  std::vector<json> Lines() {
    std::vector<json> r;
    // A line that is not valid JSON throws here and fails the test.
    for (auto& l : dir.Lines(DesktopAnalytics::kEventsFile)) r.push_back(json::parse(l));
    return r;
  }
};

TEST_F(AnalyticsFixture, NothingIsWrittenBeforeTheCheckPasses) {
  settings.dependencyCheckSeconds = 0.5;
  DesktopAnalytics a(loop, platform::ServiceFiles(dir.path.string()), settings);
  std::optional<DependencyStatus> status;
  a.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
  a.LogEvent("early");
  // The half-second check is still out after 20 frames and has answered after 40.
  engine.RunFrames(20);
  EXPECT_FALSE(status);
  engine.RunFrames(20);
  ASSERT_EQ(status, DependencyStatus::Available);
  a.LogEvent("event_watch_video", "watch_video", "video_reward_revive");
  a.LogEventWithParameters("ad_impression_orvex", {{"currency", std::string("USD")}, {"value", 0.25}});
  a.SetUserProperty("last_login", "357");
  a.SetAnalyticsCollectionEnabled(false);
  a.LogEvent("late");
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "event_watch_video");
  EXPECT_EQ(lines[0]["params"]["watch_video"], "video_reward_revive");
  EXPECT_EQ(lines[1]["params"].dump(), R"({"currency":"USD","value":0.25})");  // order kept
  EXPECT_EQ(lines[2]["kind"], "user_property");
  EXPECT_EQ(lines[2]["value"], "357");
  // The two are "early", sent before the check had answered, and "late", sent with collection
  // switched off.
  EXPECT_EQ(a.droppedEvents(), 2);
}

TEST_F(AnalyticsFixture, UnavailableOrUnstartableCheck) {
  settings.dependencyStatus = "missing";
  DesktopAnalytics a(loop, platform::ServiceFiles(dir.path.string()), settings);
  std::optional<DependencyStatus> status;
  a.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
  engine.RunFrames(60);
  EXPECT_EQ(status, DependencyStatus::UnavailableMissing);
  a.LogEvent("tap_to_play");
  EXPECT_TRUE(Lines().empty());

  // Changed on the living service: the next check reads the setting afresh. This failure is thrown
  // from the call itself and not reported through the callback.
  a.settings().dependencyStatus = "start_error";
  EXPECT_THROW(a.CheckAndFixDependenciesAsync([](DependencyStatus) {}), std::runtime_error);
}

TEST_F(AnalyticsFixture, MalformedNamesAreRefusedWithAWarning) {
  settings.dependencyCheckSeconds = 0;
  DesktopAnalytics a(loop, platform::ServiceFiles(dir.path.string()), settings);
  // An empty callback is allowed, and with no delay one frame completes the check.
  a.CheckAndFixDependenciesAsync({});
  engine.Frame();
  eng::LogCapture cap;
  for (const char* bad : {"", "9lives", "has space", "firebase_x", "a_name_that_is_far_too_long_for_the_service_x"})
    a.LogEvent(bad);
  // One bad parameter name drops the whole event, which makes the sixth warning after the five bad
  // names.
  a.LogEvent("ok", "bad-param", 1LL);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 6u);
  a.LogEvent("level_win_1234");
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(AnalyticsFixture, InstanceIdIsKeptAcrossRuns) {
  std::string first, second;
  {
    DesktopAnalytics a(loop, platform::ServiceFiles(dir.path.string()), settings);
    a.GetAnalyticsInstanceIdAsync([&](std::string id) { first = id; });
    engine.Frame();
  }
  DesktopAnalytics b(loop, platform::ServiceFiles(dir.path.string()), settings);
  b.GetAnalyticsInstanceIdAsync([&](std::string id) { second = id; });
  engine.Frame();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first, second);
}

}  // namespace
