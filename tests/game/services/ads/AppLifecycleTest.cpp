// The start-up cover, app-open ads and the daily reminder in the real game,
// headless and seeded, driven through the stand-ins' settings and the
// engine's lifecycle as a phone's pause and resume would drive them.
#include <gmock/gmock.h>

#include <filesystem>

#include "AdsGameFixture.h"
#include "DesktopServices.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "game/services/ads/AppOpenAdManager.h"
#include "game/services/ads/LoadingStartManager.h"
#include "game/services/analytics/NotificationManager.h"
#include "platform/desktop/DesktopAppOpenAdSdk.h"
#include "platform/desktop/DesktopNotifications.h"

namespace adstest {
namespace {

using ::testing::ElementsAre;

// Test units, and settings that name them (shipped latency: SDK ready at
// 0.5 s, a load takes 1 s, an ad may be closed after 5 s).
constexpr const char* kU1 = "ca-app-pub-1111111111111111/1111111111";
constexpr const char* kU2 = "ca-app-pub-2222222222222222/2222222222";
constexpr const char* kU3 = "ca-app-pub-3333333333333333/3333333333";

std::string AppOpenKeys(const std::string& noFill, const std::string& extra = "") {
  return std::string(kOnline) + R"(, "appOpen": {"adUnitId1": ")" + kU1 + R"(", "adUnitId2": ")" + kU2 +
         R"(", "adUnitId3": ")" + kU3 + R"(", "fillRate": 1.0, "noFillUnits": [)" + noFill + "]" + extra + "}";
}

class AppLifecycleGame : public AdsGame {
 protected:
  AppLifecycleGame() { startupCover = true; }

  platform::DesktopAppOpenAdSdk& appOpen() { return rig::Desktop(boot).appOpen(); }
  game::AppOpenAdManager& manager() { return *game::AppOpenAdManager::Instance(); }
  game::LoadingStartManager& cover() { return *engine.FindObjectOfType<game::LoadingStartManager>(); }
  bool CoverUp() { return cover().Covering(); }
  bool AppOpenUp() { return appOpen().CurrentAd().has_value(); }

  // The player leaves the game and comes back, as a phone reports it.
  void BackgroundAndReturn() {
    using K = eng::AppChange::Kind;
    engine.lifecycle().Apply({K::Focus, false});
    engine.lifecycle().Apply({K::Background, true});
    Seconds(1);
    engine.lifecycle().Apply({K::Background, false});
    engine.lifecycle().Apply({K::Focus, true});
    engine.Frame();
    engine.Frame();
  }
  double Now() { return engine.clock().time; }

  eng::LogCapture log;
};

// Cold start: the bar fills over 5 s and the cover fades for 0.2 s whatever
// the SDK does; the first ad that loads goes up at once, over the cover.
struct ColdStartCase {
  const char* name;
  const char* extraKeys;
  bool adDuringCover;
};

class ColdStart : public AppLifecycleGame, public ::testing::WithParamInterface<ColdStartCase> {};

TEST_P(ColdStart, CoverFillsThenFadesAndTheFirstAdShowsAtOnce) {
  Start(AppOpenKeys("", GetParam().extraKeys));
  ASSERT_TRUE(CoverUp());
  engine.Frame();
  EXPECT_NEAR(cover().imgLoading->fillAmount(), 0.f, 0.01f);
  bool adDuringCover = false;
  double fadeStart = -1, gone = -1;
  while (Now() < 7 && gone < 0) {
    engine.Frame();
    if (AppOpenUp() && CoverUp()) adDuringCover = true;
    if (std::abs(Now() - 2.5) < 0.009) {
      EXPECT_NEAR(cover().imgLoading->fillAmount(), 0.5f, 0.01f);
    }
    if (fadeStart < 0 && cover().group->alpha < 1.f) fadeStart = Now();
    if (!CoverUp()) gone = Now();
  }
  EXPECT_NEAR(fadeStart, 5.0, 0.05);
  EXPECT_NEAR(gone, 5.2, 0.05);
  EXPECT_EQ(adDuringCover, GetParam().adDuringCover);
  EXPECT_EQ(log.CountContaining("Displayed app open ad"), GetParam().adDuringCover ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sdk, ColdStart,
                         ::testing::Values(ColdStartCase{"Quick", "", true},
                                           ColdStartCase{"SlowerThanTheCover", R"(, "initDelaySeconds": 30)", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// Unit 1 has nothing, unit 2 fills: its ad is shown (the first of the run);
// once dismissed, loading starts again from unit 1 and unit 2's next ad is
// held until the player comes back.
TEST_F(AppLifecycleGame, AFailedUnitFallsBackAndADismissedAdReloadsFromTheFirstUnit) {
  Start(AppOpenKeys(std::string("\"") + kU1 + "\""));
  ASSERT_TRUE(RunUntil([&] { return AppOpenUp(); }, 5));
  EXPECT_EQ(appOpen().CurrentAd()->adUnitId, kU2);
  EXPECT_THAT(appOpen().loadLog(), ElementsAre(kU1, kU2));
  EXPECT_EQ(log.CountContaining("Failed to load the ad. (reason: No fill.)"), 1u);

  ASSERT_TRUE(RunUntil([&] { return !AppOpenUp(); }, 10));
  engine.Frame();
  EXPECT_EQ(log.CountContaining("Closed app open ad"), 1u);
  ASSERT_TRUE(RunUntil([&] { return manager().IsAdAvailable(); }, 5));
  EXPECT_THAT(appOpen().loadLog(), ElementsAre(kU1, kU2, kU1, kU2));
  Seconds(20);
  EXPECT_FALSE(AppOpenUp()) << "a later ad waits for a return to the game";
  EXPECT_EQ(appOpen().shows(), 1);

  BackgroundAndReturn();
  EXPECT_TRUE(AppOpenUp());
  EXPECT_EQ(appOpen().shows(), 2);
}

// All three units fail: nothing shows, and nothing more is asked this run.
TEST_F(AppLifecycleGame, ThreeFailuresGiveUpForTheRun) {
  Start(AppOpenKeys(std::string("\"") + kU1 + "\", \"" + kU2 + "\", \"" + kU3 + "\""));
  Seconds(30);
  BackgroundAndReturn();
  Seconds(5);
  EXPECT_THAT(appOpen().loadLog(), ElementsAre(kU1, kU2, kU3));
  EXPECT_EQ(manager().numberRequest, 3);
  EXPECT_EQ(appOpen().shows(), 0);
  EXPECT_EQ(log.CountContaining("Failed to load the ad."), 3u);
}

// A rewarded video the game shows covers the app; coming back from it shows
// no app-open ad, the next trip to the background does.
TEST_F(AppLifecycleGame, ReturningFromTheGamesOwnVideoShowsNoAppOpenAd) {
  Start(AppOpenKeys(""));
  // The first ad has come and gone, and the next one is held.
  ASSERT_TRUE(RunUntil([&] { return appOpen().loadLog().size() == 2 && manager().IsAdAvailable(); }, 20));
  ASSERT_TRUE(WaitForRewarded());

  ASSERT_EQ(ads().ShowAdsReward("video_reward_revive", nullptr), game::RewardAdStatus::ShowVideoReward);
  EXPECT_FALSE(manager().IsShowAds);
  ASSERT_TRUE(RunUntil([&] { return engine.lifecycle().paused(); }, 1));
  ASSERT_TRUE(RunUntil([&] { return !engine.lifecycle().paused(); }, 30));  // the video ends, the game is back
  Seconds(2);
  EXPECT_FALSE(AppOpenUp());
  EXPECT_TRUE(manager().IsShowAds);

  BackgroundAndReturn();
  EXPECT_TRUE(AppOpenUp());
  EXPECT_EQ(appOpen().shows(), 2);
}

// Coming back while an app-open ad is on screen shows nothing new.
TEST_F(AppLifecycleGame, ResumeWhileAnAppOpenAdShowsShowsNothingNew) {
  Start(AppOpenKeys(""));
  ASSERT_TRUE(RunUntil([&] { return manager().isShowingAd; }, 5));
  BackgroundAndReturn();
  BackgroundAndReturn();
  EXPECT_EQ(appOpen().shows(), 1);
  EXPECT_TRUE(AppOpenUp());
  EXPECT_EQ(log.CountContaining("Failed to present"), 0u);
  EXPECT_THAT(appOpen().loadLog(), ElementsAre(kU1));
}

// A run that opens a screen by name starts with neither the cover nor the
// first ad over it; the held ad waits for the first return.
TEST_F(AppLifecycleGame, AScreenOpenedByNameStartsWithoutCoverOrAd) {
  startupCover = false;
  Start(AppOpenKeys(""));
  engine.Frame();
  EXPECT_FALSE(CoverUp());
  ASSERT_TRUE(RunUntil([&] { return manager().IsAdAvailable(); }, 5));
  Seconds(10);
  EXPECT_EQ(appOpen().shows(), 0);
  BackgroundAndReturn();
  EXPECT_TRUE(AppOpenUp());
}

// ---------------------------------------------------------------- the daily reminder

class ReminderLaunches : public ::testing::Test {
 protected:
  // One launch of the game at wall-clock `now`, its data in `dir`; returns
  // the schedule it leaves.
  std::map<int, platform::DesktopNotifications::Entry> Launch(std::time_t now, const std::string& extraKeys = "") {
    eng::Engine engine;
    game::content::BootConfig cfg;
    cfg.platform = rig::DesktopServices();
    cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
    cfg.dataDir = dir.path.string();
    cfg.startupCover = false;
    cfg.settingsText = std::string("{") + kOnline + extraKeys + "}";
    game::content::BootResult boot = game::content::Boot(engine, cfg);
    EXPECT_TRUE(boot.ok) << boot.error;
    if (!boot.ok) return {};
    auto runtime = std::make_unique<game::content::Runtime>(engine, game::content::RuntimeOptions{});
    const eng::ManualClock clock{std::chrono::system_clock::from_time_t(now)};
    const eng::ScopedWallClock installed{clock};
    EXPECT_NE(engine.LoadSceneImmediate(0), nullptr);
    engine.RunFrames(5);
    auto entries = rig::Desktop(boot).notifications().entries();
    runtime.reset();
    eng::PlayerPrefs::SetStore(nullptr);
    return entries;
  }

  TempDir dir;
  static constexpr std::time_t kT0 = 1'800'000'000;
  static constexpr std::time_t kDay = 24 * 3600;
};

TEST_F(ReminderLaunches, EachLaunchMovesTheOneReminderToADayAfterIt) {
  auto first = Launch(kT0);
  ASSERT_EQ(first.size(), 1u);
  const int id = first.begin()->first;
  EXPECT_EQ(first.begin()->second.n.FireTime, kT0 + kDay);
  EXPECT_EQ(first.begin()->second.channel, "channel_open_app");
  EXPECT_EQ(first.begin()->second.n.SmallIcon, "icon_small");

  // An hour later: the same reminder, now due a day after the second launch.
  auto second = Launch(kT0 + 3600);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second.begin()->first, id);
  EXPECT_EQ(second.begin()->second.n.FireTime, kT0 + 3600 + kDay);

  // Two days later the reminder has been delivered: it goes, a new one comes.
  auto third = Launch(kT0 + 2 * kDay);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_NE(third.begin()->first, id);
  EXPECT_EQ(third.begin()->second.n.FireTime, kT0 + 3 * kDay);

  // Where the status cannot be asked, nothing is scheduled or changed.
  auto blind = Launch(kT0 + 2 * kDay + 60, R"(, "notifications": {"statusAvailable": false})");
  ASSERT_EQ(blind.size(), 1u);
  EXPECT_EQ(blind.begin()->second.n.FireTime, kT0 + 3 * kDay);
}

// A store that cannot be read is kept aside; the game starts with a fresh one.
TEST_F(ReminderLaunches, AnUnreadableStoreIsKeptAsideAndStartedAfresh) {
  dir.Write(platform::DesktopNotifications::kStoreFile, "{\"nextId\": \"many\"");
  eng::LogCapture log;
  auto entries = Launch(kT0);
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir / (std::string(platform::DesktopNotifications::kStoreFile) + ".corrupt")));
  EXPECT_EQ(log.CountContaining("cannot be read; kept aside", eng::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace adstest
