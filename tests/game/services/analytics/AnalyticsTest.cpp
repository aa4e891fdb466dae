/*
 * Exercises the static analytics calls against a desktop platform that writes events to a file,
 * then reads the names back from it. Settings are changed before the platform or the service
 * starts, because start-up is what acts on them. An event logged while the service is down is
 * lost, whether start-up is still pending or has failed.
 */
#include "game/services/analytics/Analytics.h"

#include "ServicesFixture.h"
#include "engine/core/Log.h"

namespace game {
namespace {

using testing::ServicesFixture;

class AnalyticsTest : public ServicesFixture {};

TEST_F(AnalyticsTest, EventsBeforeStartUpAreDroppedNotQueued) {
  // Half a second of dependency check leaves a window in which the service exists but is not yet
  // initialized.
  settings.analytics.dependencyCheckSeconds = 0.5;
  StartPlatform();
  auto* gs = engine.NewObject("GameService")->AddComponent<GameService>();
  engine.Frame();
  Analytics::LogTapToPlay();
  Analytics::LogEndGameWin(3);
  RunUntil([&] { return gs->FirebaseInitialized; });
  // The extra half second would expose a queue that is flushed late, after the initialized flag
  // goes up.
  Seconds(0.5);
  EXPECT_TRUE(EventNames().empty());
  Analytics::LogTapToPlay();
  EXPECT_EQ(EventNames(), std::vector<std::string>{"tap_to_play"});

  // Start-up set the three user properties, in order, and the session time-out.
  std::vector<std::string> props;
  for (auto& l : dataDir.Lines(platform::DesktopAnalytics::kEventsFile)) {
    auto j = nlohmann::json::parse(l);
    if (j["kind"] == "user_property")
      props.push_back(j["name"].get<std::string>() + "=" + j["value"].get<std::string>());
  }
  ASSERT_EQ(props.size(), 3u);
  EXPECT_TRUE(props[0].starts_with("last_login="));
  // The prefix "last_login=" is 11 characters long, so the number starts at index 11. The range up
  // to 366 admits the last day of a leap year.
  const int day = std::stoi(props[0].substr(11));
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 366);
  EXPECT_EQ(props[1], "app_version=" + std::to_string(settings.app.versionCode));
  EXPECT_EQ(props[2], "current_level=1");
  EXPECT_DOUBLE_EQ(plat->analytics().sessionTimeout(), 1800);
}

TEST_F(AnalyticsTest, LevelEventNamesArePaddedToThreeDigits) {
  StartAnalytics();
  Analytics::LogEndGameWin(5);
  Analytics::LogEndGameLose(100);
  Analytics::LogEndGameWin(7);
  Analytics::LogEndGameLose(1234);
  // Three digits is a minimum width, not a limit: 5 becomes 005, while 1234 keeps its four digits.
  EXPECT_EQ(EventNames(),
            (std::vector<std::string>{"level_win_005", "level_lose_100", "level_win_007", "level_lose_1234"}));
}

TEST_F(AnalyticsTest, FailedStartUpLeavesAnalyticsOffForTheRun) {
  struct Case {
    const char* status;
    const char* logLine;
  };
  for (const Case c : {Case{"missing", "firebase Ready  Error"},
                       Case{"start_error", "firebase Ready Error: dependency check could not start"}}) {
    settings.analytics.dependencyStatus = c.status;
    // Drops the previous case's platform, so that this one starts with the status just set.
    plat.reset();
    eng::LogCapture cap;
    GameService* gs = StartAnalytics();
    Seconds(1);
    EXPECT_EQ(gs->firebaseReady, VerifyFirebase::Error);
    EXPECT_FALSE(gs->FirebaseInitialized);
    EXPECT_FALSE(OrvexRemoteConfig::State()->isInit);
    EXPECT_EQ(cap.CountContaining(c.logLine, eng::LogLevel::Error), 1u) << c.status;
    Analytics::LogTapToPlay();
    EXPECT_TRUE(EventNames().empty());
    // Removes this case's service object before the next case starts its own.
    eng::DestroyImmediate(gs->gameObject());
  }
}

TEST_F(AnalyticsTest, FirstJoystickUseIsSentOncePerInstallation) {
  StartPlatform();
  Analytics::LogFirstLogJoystick();  // service not up: not sent, not stored
  EXPECT_EQ(eng::PlayerPrefs::GetInt("first_use_joystik", 0), 0);
  StartAnalytics();
  Analytics::LogFirstLogJoystick();
  // The repeat call must add no event, because the first one stored the flag in the preferences.
  Analytics::LogFirstLogJoystick();
  EXPECT_EQ(EventNames(), std::vector<std::string>{"first_use_joystik"});
  EXPECT_EQ(eng::PlayerPrefs::GetInt("first_use_joystik", 0), 1);
}

}  // namespace
}  // namespace game
