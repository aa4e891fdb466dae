/*
 * Drives the ad facade end to end against the desktop mediation SDK and checks which ad goes up,
 * what the call returns, which analytics events are written and when the caller is paid. The
 * fixture builds the platform from `settings` on the first StartAnalytics or StartAds, so a test
 * that changes a setting does so before either. Time passes only through engine frames, and a test
 * that finishes an ad waits out its length and then closes it itself, because the viewer policy is
 * interactive. The last test leaves the platform out and checks the service registry's ownership
 * rules directly.
 */
#include "game/services/ads/AdManager.h"

#include "ServicesFixture.h"
#include "game/services/ads/SdkManager.h"

namespace game {
namespace {

using testing::ServicesFixture;

class AdManagerTest : public ServicesFixture {
 protected:
  // Dereferences `plat`, so it is usable only once StartAnalytics or StartAds has built the
  // platform.
  platform::DesktopMediationSdk& sdk() { return plat->mediation(); }
  const std::string& interUnit() { return settings.mediation.interstitialAdUnitId; }
  const std::string& rewardedUnit() { return settings.mediation.rewardedAdUnitId; }
};

TEST_F(AdManagerTest, OfflineGivesNoInternetAndShowsNothingEvenWithAVideoLoaded) {
  StartAnalytics();
  AdManager* ads = StartAds();
  ASSERT_TRUE(sdk().IsRewardedAdReady(rewardedUnit()));
  plat->network().SetMode(platform::ReachabilityMode::Offline);
  bool rewarded = false;
  EXPECT_EQ(ads->ShowAdsReward("video_reward_revive", [&](int) { rewarded = true; }), RewardAdStatus::NoInternet);
  // Five seconds leave room for a late ad or a late callback to show up before both are ruled out.
  Seconds(5);
  EXPECT_FALSE(sdk().CurrentAd());
  EXPECT_FALSE(rewarded);
  EXPECT_TRUE(sdk().IsRewardedAdReady(rewardedUnit()));
  // Both events are expected from the one call: the offline path reports the interstitial fallback
  // as well as the video.
  EXPECT_EQ(MonetizeEvents(),
            (std::vector<std::string>{"Monetize_reward_no_internet", "Monetize_interstitial_no_internet"}));
}

TEST_F(AdManagerTest, WatchedVideoLogsTheWatchEventBeforeTheCallerIsPaid) {
  StartAnalytics();
  AdManager* ads = StartAds();
  int calls = 0;
  std::vector<std::string> seenAtCallback;
  EXPECT_EQ(ads->ShowAdsReward("video_x3_gold_end_game",
                               [&](int value) {
                                 ++calls;
                                 EXPECT_EQ(value, 1);
                                 // The event names are copied inside the callback, since a check
                                 // after the ad closed could not tell whether the event came
                                 // before or after the payment.
                                 seenAtCallback = EventNames();
                               }),
            RewardAdStatus::ShowVideoReward);
  EXPECT_EQ(calls, 0);  // the facade returns at once
  ASSERT_TRUE(sdk().CurrentAd());
  EXPECT_EQ(sdk().CurrentAd()->placement, "video_x3_gold_end_game");
  // The video lasts 2 s in the fixture's settings; 2.5 s is 150 frames, past the point where it
  // may be closed.
  Seconds(2.5);
  sdk().Close();
  Seconds(0.2);
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(seenAtCallback.empty());
  EXPECT_EQ(seenAtCallback.back(), "event_watch_video");
  auto events = Events();
  auto watch = std::find_if(events.begin(), events.end(), [](auto& e) { return e["name"] == "event_watch_video"; });
  ASSERT_NE(watch, events.end());
  EXPECT_EQ((*watch)["params"]["watch_video"], "video_x3_gold_end_game");
  // The fallback value here is 0, so -1 can only come from a stored value.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("NumberPlay", 0), -1);
  EXPECT_TRUE(MonetizeEvents().empty());
}

TEST_F(AdManagerTest, InterstitialStandsInForAMissingVideoAndPaysWhenClosed) {
  StartAnalytics();
  AdManager* ads = StartAds(TypeAdsMax::Inter | TypeAdsMax::Banner);  // no rewarded video this run
  ASSERT_TRUE(sdk().IsInterstitialReady(interUnit()));
  int calls = 0;
  EXPECT_EQ(ads->ShowAdsReward("video_reward_shop", [&](int) { ++calls; }), RewardAdStatus::ShowInterstitialReward);
  ASSERT_TRUE(sdk().CurrentAd());
  EXPECT_EQ(sdk().CurrentAd()->kind, platform::ShowingAd::Kind::Interstitial);
  EXPECT_EQ(MonetizeEvents(), std::vector<std::string>{"Monetize_no_reward"});
  Seconds(1.5);
  sdk().Close();
  Seconds(0.1);
  EXPECT_EQ(calls, 1);
  // A later plain interstitial pays nobody.
  Seconds(0.5);
  // Shows that the reward callback was dropped after its first use: were it still held, closing
  // this ad would raise `calls` to 2.
  ASSERT_TRUE(ads->ShowInterstitial("end_game_win", AdEnums::INTERSTITIAL));
  Seconds(1.5);
  sdk().Close();
  Seconds(0.1);
  EXPECT_EQ(calls, 1);
}

// The interstitial is loaded, yet the call reports neither: an enabled rewarded interstitial takes
// the fallback's place even when it has nothing to show.
TEST_F(AdManagerTest, EnabledRewardedInterstitialThatIsNotReadyHidesTheInterstitial) {
  StartAnalytics();
  AdManager* ads = StartAds(TypeAdsMax::Inter | TypeAdsMax::Banner | TypeAdsMax::Inter_Reward);
  ASSERT_TRUE(sdk().IsInterstitialReady(interUnit()));
  EXPECT_EQ(ads->ShowAdsReward("video_reward_online", [](int) {}), RewardAdStatus::NoVideoNoInterstitialReward);
  EXPECT_FALSE(sdk().CurrentAd());
}

TEST_F(AdManagerTest, NothingLoadedGivesNoVideoAndAsksForTheFallback) {
  // Set before StartAnalytics, which builds the platform. StartAds then runs just 30 frames, far
  // short of 1000 s.
  settings.mediation.initDelaySeconds = 1000;  // the SDK is still starting
  StartAnalytics();
  AdManager* ads = StartAds();
  for (bool autoLog : {true, false}) {
    const std::size_t before = MonetizeEvents().size();
    const int interLoads = sdk().LoadRequests(interUnit());
    EXPECT_EQ(ads->ShowAdsReward([](int) {}, "video_lobby_reward", autoLog),
              RewardAdStatus::NoVideoNoInterstitialReward);
    EXPECT_EQ(sdk().LoadRequests(interUnit()), interLoads + 1);
    EXPECT_EQ(sdk().LoadRequests(rewardedUnit()), 0);  // the controller retries rewarded loads itself
    auto events = MonetizeEvents();
    // The events file keeps growing, so earlier entries are cut off: the three from the first pass
    // must not count in the second, which expects none.
    events.erase(events.begin(), events.begin() + static_cast<long>(before));
    if (autoLog)
      EXPECT_EQ(events, (std::vector<std::string>{"Monetize_no_reward", "Monetize_no_interstitial",
                                                  "Monetize_no_reward_no_interstitial"}));
    else
      EXPECT_TRUE(events.empty());
  }
}

TEST_F(AdManagerTest, ShowByFormat) {
  AdManager* ads = StartAds();
  int closed = 0;
  ads->RegisterInterstitialListener(
      nullptr, [&] { ++closed; }, nullptr, nullptr);
  // NO_AD counts as shown and closed at once: the listener runs within the call, with no frame in
  // between.
  EXPECT_TRUE(ads->ShowInterstitial("replay", AdEnums::NO_AD));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ads->ShowInterstitial("replay", AdEnums::BANNER));
  EXPECT_FALSE(ads->ShowInterstitial("replay", AdEnums::INTERSTITIAL_REWARD));
  EXPECT_FALSE(sdk().CurrentAd());
  EXPECT_TRUE(ads->ShowInterstitial("end_game_lose", AdEnums::INTERSTITIAL));
  ASSERT_TRUE(sdk().CurrentAd());
  EXPECT_EQ(sdk().CurrentAd()->placement, "end_game_lose");
}

TEST_F(AdManagerTest, ASecondFacadeRemovesItselfAndTheRegistryKeepsTheFirst) {
  AdManager* first = StartAds();
  EXPECT_EQ(AdManager::Instance(), first);
  EXPECT_EQ(SdkManager::Instance().AdsManager, first);
  auto* second = engine.NewObject("Ads2")->AddComponent<AdManager>();
  // The second facade is gone after the next frame, so its raw pointer must not be used; the Ref
  // turns false instead.
  eng::Ref<AdManager> secondRef(second);
  engine.Frame();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(AdManager::Instance(), first);
  EXPECT_EQ(SdkManager::Instance().AdsManager, first);
  eng::DestroyImmediate(first->gameObject());
  EXPECT_EQ(SdkManager::Instance().AdsManager, nullptr);
  EXPECT_EQ(AdManager::Instance(), nullptr);
}

TEST(SdkManager, FirstRegistrationWinsAndOnlyTheHolderUnregisters) {
  struct Other : IService {};
  eng::Engine engine;  // the registry belongs to a run
  SdkManager& r = SdkManager::Instance();
  // Declared after the engine, so both are destroyed before it.
  AdManager a, b;
  Other other;
  r.RegisterService(ServiceType::ADVERTISEMENT, &other);  // not an ads service
  EXPECT_EQ(r.AdsManager, nullptr);
  r.RegisterService(ServiceType::PAYMENT, &a);
  EXPECT_EQ(r.AdsManager, nullptr);
  r.RegisterService(ServiceType::ADVERTISEMENT, &a);
  r.RegisterService(ServiceType::ADVERTISEMENT, &b);
  EXPECT_EQ(r.AdsManager, &a);
  // `b` never got the slot, so its unregistering must leave `a` in place.
  r.UnregisterService(ServiceType::ADVERTISEMENT, &b);
  EXPECT_EQ(r.AdsManager, &a);
  r.UnregisterService(ServiceType::ADVERTISEMENT, &a);
  EXPECT_EQ(r.AdsManager, nullptr);
}

}  // namespace
}  // namespace game
