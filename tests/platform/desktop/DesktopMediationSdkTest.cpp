/*
 * Runs the desktop mediation SDK through its life: key, initialisation, loading, showing and the
 * events that follow. Time passes only through engine frames, so each test steps just short of or
 * just past a configured delay and then looks at the log. Rewarded ads are followed from load to
 * hidden under different viewer policies; banners are followed through their refresh timers. The
 * last test destroys the SDK while its timers are pending.
 */
#include "platform/desktop/DesktopMediationSdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::DesktopMediationSdk;
using platform::MediationSettings;
using platform::ViewerPolicy;

// Sixteen hex digits, the shape the SDK accepts as an ad unit.
const std::string kUnit = "0123456789abcdef";

// Records every event of the SDK as one line, in order.
struct MediationSdkTest : ::testing::Test {
  eng::Engine engine;
  platform::MainLoop loop{engine};
  std::vector<std::string> log;

  MediationSettings Settings() {
    MediationSettings s;
    s.initDelaySeconds = 1;
    s.loadLatencySeconds = 0.5;
    s.rewardedSeconds = 3;
    s.interstitialSeconds = 2;
    s.rewardedRevenue = 0.02;
    return s;
  }
  // Writes each rewarded event as a short line, so that one vector comparison checks the order,
  // the codes, the placement and the revenue together.
  void Listen(DesktopMediationSdk& sdk) {
    auto& r = sdk.Rewarded();
    r.OnAdLoadedEvent.Add([this](auto&, auto&) { log.push_back("loaded"); });
    r.OnAdLoadFailedEvent.Add([this](auto&, auto& e) { log.push_back("load_failed " + std::to_string(e.Code)); });
    r.OnAdDisplayFailedEvent.Add(
        [this](auto&, auto& e, auto&) { log.push_back("display_failed " + std::to_string(e.Code)); });
    r.OnAdDisplayedEvent.Add([this](auto&, auto& i) { log.push_back("displayed " + i.Placement); });
    r.OnAdRevenuePaidEvent.Add([this](auto&, auto& i) { log.push_back("revenue " + std::to_string(i.Revenue)); });
    r.OnAdReceivedRewardEvent.Add([this](auto&, auto&, auto&) { log.push_back("reward"); });
    r.OnAdHiddenEvent.Add([this](auto&, auto&) { log.push_back("hidden"); });
  }
  void Seconds(double s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5)); }
  // Brings the SDK to a loaded rewarded ad. The key must be set before InitializeSdk; 1.1 s passes
  // the 1 s start delay and 0.6 s the 0.5 s load. The log is cleared last, so a test sees only
  // what its show causes. A failed ASSERT here leaves this helper only, not the test that called
  // it.
  void StartAndLoad(DesktopMediationSdk& sdk) {
    sdk.SetSdkKey(std::string(86, 'a'));
    sdk.InitializeSdk();
    Seconds(1.1);
    ASSERT_TRUE(sdk.IsInitialized());
    sdk.LoadRewardedAd(kUnit);
    Seconds(0.6);
    ASSERT_TRUE(sdk.IsRewardedAdReady(kUnit));
    log.clear();
  }
};

TEST_F(MediationSdkTest, InitialisesAfterItsDelayAndNeedsAKey) {
  DesktopMediationSdk sdk(loop, Settings());
  int inits = 0;
  sdk.OnSdkInitializedEvent().Add([&](const platform::SdkConfiguration& c) {
    ++inits;
    EXPECT_EQ(c.CountryCode, "US");
  });
  // Refused, and the refusal does not stick: the same call works below once a key is set.
  sdk.InitializeSdk();  // no key yet
  Seconds(2);
  EXPECT_EQ(inits, 0);
  sdk.SetSdkKey(std::string(86, 'a'));
  sdk.InitializeSdk();
  // The delay counts from the second call: nothing after 0.9 s, one event after 1.1 s.
  Seconds(0.9);
  EXPECT_EQ(inits, 0);
  Seconds(0.2);
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(sdk.GetSdkConfiguration().CountryCode, "US");
}

TEST_F(MediationSdkTest, FailedLoadsReportTheConfiguredCodesInTurn) {
  MediationSettings s = Settings();
  // No load is filled, so each of the three rounds fails. With two codes the third round starts
  // over at 204.
  s.fillRate = 0;
  s.loadFailureCodes = {204, -1009};
  DesktopMediationSdk sdk(loop, s);
  Listen(sdk);
  sdk.SetSdkKey(std::string(86, 'a'));
  sdk.InitializeSdk();
  Seconds(1.1);
  for (int i = 0; i < 3; ++i) {
    sdk.LoadRewardedAd(kUnit);
    sdk.LoadRewardedAd(kUnit);  // a second ask while loading is ignored
    Seconds(0.6);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"load_failed 204", "load_failed -1009", "load_failed 204"}));
  // Ignored asks are still counted: three rounds of two calls give 6 requests but only three
  // events.
  EXPECT_EQ(sdk.LoadRequests(kUnit), 6);
}

TEST_F(MediationSdkTest, WatchedToTheEndPaysThenHides) {
  DesktopMediationSdk sdk(loop, Settings());
  Listen(sdk);
  StartAndLoad(sdk);
  sdk.ShowRewardedAd(kUnit, "video_reward_revive");
  EXPECT_FALSE(sdk.IsRewardedAdReady(kUnit));  // used up by the show
  EXPECT_TRUE(log.empty());                    // nothing inside the call
  Seconds(1);
  ASSERT_TRUE(sdk.CurrentAd());
  // One second of the three has run. The margin of 0.05 s allows for three frames.
  EXPECT_NEAR(sdk.CurrentAd()->secondsLeft, 2.0, 0.05);
  Seconds(2.1);
  EXPECT_FALSE(sdk.CurrentAd());
  // The revenue is paid when the ad appears, but the reward only at its end, and always before
  // hidden.
  EXPECT_EQ(log, (std::vector<std::string>{"displayed video_reward_revive", "revenue 0.020000", "reward", "hidden"}));
}

TEST_F(MediationSdkTest, ClosingEarlyDoesNotPay) {
  // The same outcome by two roads: CloseEarly ends the ad by itself after 1 s, while the
  // interactive ad is still up at 1.5 s and has to be closed by hand.
  for (ViewerPolicy policy : {ViewerPolicy::CloseEarly, ViewerPolicy::Interactive}) {
    MediationSettings s = Settings();
    s.viewerPolicy = policy;
    s.closeAfterSeconds = 1;
    DesktopMediationSdk sdk(loop, s);
    Listen(sdk);
    StartAndLoad(sdk);
    sdk.ShowRewardedAd(kUnit, "p");
    Seconds(1.5);
    if (policy == ViewerPolicy::Interactive) {
      ASSERT_TRUE(sdk.CurrentAd());
      sdk.Close();
    }
    // Runs past the full 3 s of the ad, so a reward still pending after the close would show up in
    // the log.
    Seconds(3);
    EXPECT_EQ(log, (std::vector<std::string>{"displayed p", "revenue 0.020000", "hidden"}));
  }
}

TEST_F(MediationSdkTest, InteractiveAdWaitsForTheViewerAndFinishPays) {
  MediationSettings s = Settings();
  s.viewerPolicy = ViewerPolicy::Interactive;
  DesktopMediationSdk sdk(loop, s);
  Listen(sdk);
  StartAndLoad(sdk);
  sdk.ShowRewardedAd(kUnit, "p");
  // Far beyond the 3 s of the ad: the countdown stops at zero, the reward is given once, and the
  // ad stays up.
  Seconds(10);
  ASSERT_TRUE(sdk.CurrentAd());  // the countdown ran out; the reward is in
  EXPECT_TRUE(sdk.CurrentAd()->rewardEarned);
  EXPECT_EQ(sdk.CurrentAd()->secondsLeft, 0);
  // No frame runs before the log is compared, so hidden must be reported within this call.
  sdk.Close();
  EXPECT_EQ(log, (std::vector<std::string>{"displayed p", "revenue 0.020000", "reward", "hidden"}));

  log.clear();
  sdk.LoadRewardedAd(kUnit);
  Seconds(0.6);
  sdk.ShowRewardedAd(kUnit, "q");
  Seconds(0.5);
  // Only 0.5 s of the 3 s has run. Unlike Close, Finish counts the ad as watched, so the reward
  // comes before hidden.
  sdk.Finish();
  EXPECT_EQ(log, (std::vector<std::string>{"loaded", "displayed q", "revenue 0.020000", "reward", "hidden"}));
}

TEST_F(MediationSdkTest, ShowFailuresAreDisplayFailedEvents) {
  MediationSettings s = Settings();
  s.displayFailureRate = 1;
  DesktopMediationSdk sdk(loop, s);
  Listen(sdk);
  sdk.ShowRewardedAd(kUnit, "p");  // nothing loaded
  // Clears the log, so the line compared below comes from the second show.
  StartAndLoad(sdk);
  sdk.ShowRewardedAd(kUnit, "p");  // loaded, but the display fails
  Seconds(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"display_failed " + std::to_string(platform::kAdErrorDisplayFailed)}));
  // A display that fails uses up the loaded ad as well; another load is needed before the next
  // show.
  EXPECT_FALSE(sdk.IsRewardedAdReady(kUnit));
}

TEST_F(MediationSdkTest, PlaceholderUnitNeverFills) {
  DesktopMediationSdk sdk(loop, Settings());
  int failures = 0;
  // This format has its own set of events, apart from those of Rewarded().
  sdk.RewardedInterstitial().OnAdLoadFailedEvent.Add([&](auto&, auto& e) {
    ++failures;
    EXPECT_EQ(e.Code, platform::kAdErrorInvalidAdUnit);
  });
  sdk.SetSdkKey(std::string(86, 'a'));
  sdk.InitializeSdk();
  Seconds(1.1);
  sdk.LoadRewardedInterstitialAd("ENTER_REWARD_INTER_AD_UNIT_ID_HERE");
  Seconds(1);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(sdk.IsRewardedInterstitialAdReady("ENTER_REWARD_INTER_AD_UNIT_ID_HERE"));
}

TEST_F(MediationSdkTest, ShownBannerPaysPerLoadedCreativeAndRefreshes) {
  MediationSettings s = Settings();
  s.bannerRefreshSeconds = 10;
  s.bannerRevenue = 0.001;
  DesktopMediationSdk sdk(loop, s);
  int loaded = 0, paid = 0;
  sdk.Banner().OnAdLoadedEvent.Add([&](auto&, auto&) { ++loaded; });
  sdk.Banner().OnAdRevenuePaidEvent.Add([&](auto&, auto& i) {
    ++paid;
    EXPECT_DOUBLE_EQ(i.Revenue, 0.001);
  });
  sdk.SetSdkKey(std::string(86, 'a'));
  sdk.InitializeSdk();
  Seconds(1.1);
  // Creating a banner already loads it, but it stays hidden until ShowBanner.
  sdk.CreateBanner(kUnit, platform::AdViewPosition::BottomCenter);
  Seconds(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(paid, 0);  // not on screen yet
  // Pays for the creative that was loaded while hidden; no new load is needed.
  sdk.ShowBanner(kUnit);
  Seconds(0.1);
  EXPECT_EQ(paid, 1);
  Seconds(10);
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(paid, 2);
  // Hiding does not stop the refresh: one more creative loads in the next 11 s, but it is not paid
  // for.
  sdk.HideBanner(kUnit);
  Seconds(11);
  EXPECT_EQ(loaded, 3);
  EXPECT_EQ(paid, 2);
}

// A refreshing view keeps one timer, its events carry the settings of the
// moment, and an SDK that goes away takes its views' timers with it.
TEST_F(MediationSdkTest, ViewsKeepOneTimerAndTakeItAlongWhenDestroyed) {
  MediationSettings s = Settings();
  s.bannerRefreshSeconds = 2;
  // Held by pointer so that the test can destroy it while its views are still refreshing.
  auto sdk = std::make_unique<DesktopMediationSdk>(loop, s);
  std::vector<std::string> seen;
  sdk->Banner().OnAdLoadedEvent.Add([&](auto& unit, auto& i) {
    seen.push_back(unit + " " + i.AdFormat + " " + i.NetworkName + " " + std::to_string(i.Revenue));
  });
  sdk->SetSdkKey(std::string(86, 'a'));
  sdk->InitializeSdk();
  Seconds(1.1);
  sdk->CreateBanner(kUnit, platform::AdViewPosition::BottomCenter);
  sdk->CreateMRec("fedcba9876543210", platform::AdViewPosition::BottomCenter);
  Seconds(1);
  // Changed after the first load, so only the second banner event may carry the new name.
  sdk->settings().networkName = "Other";
  Seconds(2.2);
  // One timer for each view, the banner and the MRec. More would mean that a refresh had left an
  // old timer behind.
  EXPECT_EQ(loop.pending(), 2u);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], kUnit + " BANNER Other 0.000000");
  sdk.reset();
  EXPECT_EQ(loop.pending(), 0u);
  Seconds(5);  // nothing runs into the gone SDK
}

}  // namespace
