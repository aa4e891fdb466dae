/*
 * Drives the mediation controller against the desktop SDK and checks how it loads, retries, shows
 * and reports ads. Values the SDK needs from its start, such as fill rate and latency, go into the
 * fixture's settings before the platform starts; later changes go through sdk().settings(). A test
 * then shows an ad through the controller, plays the viewer's part on the SDK with Close, Finish
 * or Click, and lets time run. Results are read from the retry counter, the load counts, the
 * stored preferences and the event logs.
 */
#include "game/services/ads/MaxMediationController.h"

#include <cmath>

#include "ServicesFixture.h"

namespace game {
namespace {

using testing::ServicesFixture;

class MaxMediationTest : public ServicesFixture {
 protected:
  platform::DesktopMediationSdk& sdk() { return plat->mediation(); }
  // The pointer is borrowed: the AdManager keeps ownership, so it must outlive any use of the
  // result.
  MaxMediationController* controller(AdManager* ads) { return ads->MaxMediation.get(); }
  // Real seconds of each interstitial load failure.
  std::vector<double> failures;
  // Needs the platform started, and must run before the load whose failure is to be counted. The
  // handler stays registered, so a second call in one test would record each failure twice.
  void RecordFailures() {
    sdk().Interstitial().OnAdLoadFailedEvent.Add([this](const std::string&, const platform::AdErrorInfo&) {
      failures.push_back(engine.clock().realtimeSinceStartup);
    });
  }
  // Rounding hides the fraction of a second that frame steps add: failures at 0.02, 2.03 and 6.05
  // give 2 and 4. Fewer than two failures give an empty list.
  std::vector<double> Gaps() const {
    std::vector<double> g;
    for (size_t i = 1; i < failures.size(); ++i) g.push_back(std::round(failures[i] - failures[i - 1]));
    return g;
  }
};

TEST_F(MaxMediationTest, FailedLoadsBackOffAndASuccessResetsTheDelay) {
  settings.mediation.fillRate = 0;
  settings.mediation.loadLatencySeconds = 0;
  StartPlatform();
  RecordFailures();
  AdManager* ads = StartAds(TypeAdsMax::Inter, false);
  // The delays add up to 190 s, and the extra second lets the last retry fail. Failures fall at
  // about 0, 2, 6, 14, 30, 62, 126 and 190 s: eight attempts with seven gaps, the delay doubling
  // until it stays at 64.
  Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
  EXPECT_EQ(Gaps(), (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
  EXPECT_EQ(controller(ads)->interstitialRetryAttempt, 8);

  // The next reload fills; an ad shown and closed reloads at once and that
  // failure waits 2 s again.
  sdk().settings().fillRate = 1;
  // The last failure was about a second ago, so its 64 s wait ends within these 65 s.
  Seconds(65);
  ASSERT_TRUE(sdk().IsInterstitialReady(settings.mediation.interstitialAdUnitId));
  EXPECT_EQ(controller(ads)->interstitialRetryAttempt, 0);
  sdk().settings().fillRate = 0;
  // Drops the old failures so that the one gap measured is between the failed reload after the
  // close and its first retry. The 2.5 s below end before the following 4 s wait does.
  failures.clear();
  controller(ads)->ShowInterstitial("end_game_win");
  Seconds(0.1);
  sdk().Close();
  Seconds(2.5);
  EXPECT_EQ(Gaps(), std::vector<double>{2});
}

TEST_F(MaxMediationTest, AClickOnAnInterstitialResetsItsBackOff) {
  settings.mediation.loadLatencySeconds = 0;
  StartPlatform();
  AdManager* ads = StartAds(TypeAdsMax::Inter);
  std::vector<std::string> attribution;
  // Stands in for five failures in a row. Without the reset by the click, the next failure would
  // be the sixth and wait 64 s instead of 2.
  controller(ads)->interstitialRetryAttempt = 5;
  controller(ads)->ShowInterstitial("replay");
  Seconds(0.1);
  sdk().Click();
  EXPECT_EQ(controller(ads)->interstitialRetryAttempt, 0);
  // Turned off only once the ad is on screen, so the show succeeds and the reload after the close
  // fails.
  sdk().settings().fillRate = 0;
  RecordFailures();
  sdk().Close();
  Seconds(2.5);
  EXPECT_EQ(Gaps(), std::vector<double>{2});
  const auto lines = dataDir.Lines(platform::DesktopAttribution::kEventsFile);
  bool clicked = false, impression = false;
  for (auto& l : lines) {
    auto j = nlohmann::json::parse(l);
    clicked |= j["name"] == "event_interstitial_ad_clicked" &&
               j["values"]["interstitial_ad_clicked"] == "interstitial_ad_clicked";
    impression |= j["name"] == "event_interstitial_ad_impression";
  }
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(impression);
}

TEST_F(MaxMediationTest, RewardStoresThePlayCounterWithOrWithoutAListener) {
  AdManager* ads = StartAds();
  for (bool listener : {false, true}) {
    // Written again in each round, so the -1 read below comes from this round's reward and is not
    // left over from the one before.
    eng::PlayerPrefs::SetInt("NumberPlay", 4);
    int paid = 0;
    ads->onGetReward = listener ? RewardCallback([&](int v) { paid += v; }) : nullptr;
    ASSERT_TRUE(controller(ads)->IsLoadRewardedAd());
    controller(ads)->ShowRewardedAd("video_reward_offline");
    Seconds(0.1);
    sdk().Finish();
    EXPECT_EQ(paid, listener ? 1 : 0);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("NumberPlay", 0), -1);
    Seconds(0.5);  // reloaded after the close
  }
}

TEST_F(MaxMediationTest, ClosingAVideoEarlyPaysNothingAndReloadsAtOnce) {
  AdManager* ads = StartAds();
  int paid = 0;
  ads->onGetReward = [&](int) { ++paid; };
  // Taken after the start-up loads. No time passes between Close and the second count, so the
  // reload has to be requested within the close itself.
  const int loads = sdk().LoadRequests(settings.mediation.rewardedAdUnitId);
  controller(ads)->ShowRewardedAd("video_reward_revive");
  Seconds(0.5);
  sdk().Close();
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(sdk().LoadRequests(settings.mediation.rewardedAdUnitId), loads + 1);
}

TEST_F(MaxMediationTest, ShowingWhatIsNotReadyChangesNothing) {
  // Keeps the SDK from finishing its initialisation during the test, so neither format is ready
  // when it is asked for.
  settings.mediation.initDelaySeconds = 1000;
  AdManager* ads = StartAds();
  int shows = 0;
  controller(ads)->onFullscreenShow = [&] { ++shows; };
  controller(ads)->ShowInterstitial("end_game_win");
  controller(ads)->ShowRewardedAd("video_reward_revive");
  Seconds(0.1);
  EXPECT_EQ(shows, 0);
  EXPECT_FALSE(sdk().CurrentAd());
}

TEST_F(MaxMediationTest, PaidImpressionsReachRevenueReporting) {
  StartAnalytics();
  AdManager* ads = StartAds();
  controller(ads)->ShowRewardedAd("video_shop_skin");
  Seconds(0.2);
  EXPECT_TRUE(sdk().BannerVisible(settings.mediation.bannerAdUnitId));
  EXPECT_EQ(sdk().BannerBackground(settings.mediation.bannerAdUnitId), 0x000000u);
  std::vector<std::string> formats;
  for (auto& e : Events()) {
    // The shared fields are checked on each impression, but the placement, unit and revenue only
    // on the rewarded one, since the banner logs the same event.
    if (e["name"] != "ad_impression_orvex") continue;
    formats.push_back(e["params"]["ad_format"]);
    EXPECT_EQ(e["params"]["country_code"], settings.mediation.countryCode);
    EXPECT_EQ(e["params"]["ad_platform"], settings.mediation.platformName);
    EXPECT_EQ(e["params"]["currency"], "USD");
    if (formats.back() == "video_reward") {
      EXPECT_EQ(e["params"]["placement"], "video_shop_skin");
      EXPECT_EQ(e["params"]["ad_unit_name"], settings.mediation.rewardedAdUnitId);
      EXPECT_DOUBLE_EQ(e["params"]["value"].get<double>(), settings.mediation.rewardedRevenue);
    }
  }
  // Sorted because the order of the two impressions does not matter here; the comparison still
  // demands exactly one of each.
  std::sort(formats.begin(), formats.end());
  EXPECT_EQ(formats, (std::vector<std::string>{"banner", "video_reward"}));
}

}  // namespace
}  // namespace game
