// Rewarded videos in the running game: what the player sees on the overlay
// and what the caller of AdManager::ShowAdsReward gets, for the outcomes the
// screens rely on.
#include <gtest/gtest.h>

#include "AdsGameFixture.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Enums.h"
#include "platform/DesktopAttribution.h"

namespace adstest {
namespace {

using game::RewardAdStatus;

// The placements of the revive button, the win screen's multiplied collect
// and the lobby's upgrade by video.
const char* const kPlacements[] = {"video_reward_revive", "video_x3_gold_end_game", "video_lobby_reward"};

struct Grants {
  int calls = 0;
  int lastValue = 0;
  game::RewardCallback Callback() {
    return [this](int v) {
      ++calls;
      lastValue = v;
    };
  }
};

TEST_F(AdsGame, AVideoWatchedToTheEndGrantsOnceForEachPlacement) {
  Start();
  ASSERT_TRUE(WaitForAnalytics());
  for (const char* placement : kPlacements) {
    SCOPED_TRACE(placement);
    ASSERT_TRUE(WaitForRewarded());
    Grants grants;
    ASSERT_EQ(ads().ShowAdsReward(placement, grants.Callback()), RewardAdStatus::ShowVideoReward);
    engine.Frame();

    // The ad covers the game with its placement and a running countdown;
    // nothing is paid while it runs.
    ASSERT_TRUE(overlay->Covering());
    EXPECT_EQ(overlay->placementText->text, std::string("placement: ") + placement);
    EXPECT_EQ(overlay->kindText->text, "Rewarded video");
    EXPECT_EQ(overlay->networkText->text, "DesktopNetwork");
    EXPECT_TRUE(overlay->countdown->activeSelf());
    EXPECT_EQ(overlay->countdownText->text, "15");
    EXPECT_FALSE(overlay->btnClose->gameObject()->activeSelf());
    Seconds(5);
    EXPECT_EQ(overlay->countdownText->text, "10");
    EXPECT_NEAR(overlay->countdownRing->fillAmount(), 10.f / 15.f, 0.02f);
    EXPECT_TRUE(overlay->btnClose->gameObject()->activeSelf()) << "a rewarded ad may be left early";
    EXPECT_EQ(grants.calls, 0);

    // The default viewer watches to the end: paid once, then the ad is gone.
    ASSERT_TRUE(WaitUntilNoAd());
    engine.Frame();
    EXPECT_FALSE(overlay->Covering());
    EXPECT_EQ(grants.calls, 1);
    EXPECT_EQ(grants.lastValue, 1);
    Seconds(1);
    EXPECT_EQ(grants.calls, 1);
  }
  EXPECT_EQ(WatchedPlacements(), std::vector<std::string>(std::begin(kPlacements), std::end(kPlacements)));
  EXPECT_TRUE(EventsStartingWith("Monetize_").empty());
  EXPECT_EQ(eng::PlayerPrefs::GetInt("NumberPlay", 0), -1);
}

// Whether `go` is `ancestor` or lies below it.
bool Under(eng::GameObject* go, eng::GameObject* ancestor) {
  for (eng::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

TEST_F(AdsGame, ClosingARewardedVideoEarlyPaysNothingAndWatchingItThroughPaysOnce) {
  Start(std::string(kOnline) + R"(, "mediation": {"viewerPolicy": "interactive"})");
  ASSERT_TRUE(WaitForAnalytics());
  ASSERT_TRUE(WaitForRewarded());
  Grants early;
  ASSERT_EQ(ads().ShowAdsReward("video_reward_revive", early.Callback()), RewardAdStatus::ShowVideoReward);
  Seconds(5);
  ASSERT_TRUE(overlay->Covering());
  // The cover takes the touches meant for the game below.
  runtime->ui().Layout();
  EXPECT_TRUE(Under(runtime->ui().Raycast(runtime->ui().screenSize() * 0.5f), overlay->cover.get()));
  EXPECT_EQ(overlay->statusText->text, "Reward in 10 s - closing now gives no reward");

  const int loadsBefore = sdk().LoadRequests(mediation().RewardedAdUnitId);
  Tap(overlay->btnClose->rectTransform());
  EXPECT_FALSE(sdk().CurrentAd());
  EXPECT_FALSE(overlay->Covering());
  Seconds(20);
  EXPECT_EQ(early.calls, 0);
  EXPECT_TRUE(WatchedPlacements().empty());
  EXPECT_GT(sdk().LoadRequests(mediation().RewardedAdUnitId), loadsBefore) << "the next video is loaded at once";

  // Watched through, the interactive viewer is paid when the countdown runs
  // out and leaves through the close button.
  ASSERT_TRUE(WaitForRewarded());
  Grants full;
  ASSERT_EQ(ads().ShowAdsReward("video_reward_revive", full.Callback()), RewardAdStatus::ShowVideoReward);
  Seconds(16);
  ASSERT_TRUE(overlay->Covering()) << "nobody has closed it yet";
  EXPECT_EQ(full.calls, 1);
  EXPECT_EQ(overlay->statusText->text, "Reward earned!");
  EXPECT_FALSE(overlay->countdown->activeSelf());
  Tap(overlay->btnClose->rectTransform());
  EXPECT_FALSE(overlay->Covering());
  Seconds(1);
  EXPECT_EQ(full.calls, 1);
  EXPECT_EQ(early.calls, 0);
  EXPECT_EQ(WatchedPlacements(), std::vector<std::string>{"video_reward_revive"});
}

TEST_F(AdsGame, AViewerWhoLeavesEarlyByHimselfIsNotPaid) {
  Start(std::string(kOnline) + R"(, "mediation": {"viewerPolicy": "close_early", "closeAfterSeconds": 4})");
  ASSERT_TRUE(WaitForAnalytics());
  ASSERT_TRUE(WaitForRewarded());
  Grants grants;
  ASSERT_EQ(ads().ShowAdsReward("video_x3_gold_end_game", grants.Callback()), RewardAdStatus::ShowVideoReward);
  Seconds(3);
  EXPECT_TRUE(overlay->Covering());
  Seconds(2);
  EXPECT_FALSE(overlay->Covering());
  Seconds(20);
  EXPECT_EQ(grants.calls, 0);
  EXPECT_TRUE(WatchedPlacements().empty());
}

TEST_F(AdsGame, ATapOnTheAdvertIsAClickReportedToAttribution) {
  Start(std::string(kOnline) + R"(, "mediation": {"viewerPolicy": "interactive"})");
  ASSERT_TRUE(WaitForRewarded());
  Grants grants;
  ASSERT_EQ(ads().ShowAdsReward("video_lobby_reward", grants.Callback()), RewardAdStatus::ShowVideoReward);
  Seconds(1);
  Tap(overlay->advert->rectTransform());
  Seconds(0.5);
  int clicks = 0;
  for (const std::string& line : dataDir.Lines(platform::DesktopAttribution::kEventsFile))
    clicks += line.find("event_video_reward_clicked") != std::string::npos;
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(overlay->Covering()) << "a click leaves the ad on screen";
  EXPECT_EQ(grants.calls, 0);
}

// Requests that cannot be served answer at once, log their "Monetize_"
// events, show nothing and never call back.
struct Unserved {
  const char* name;
  const char* settings;
  bool videoLoaded;  // a rewarded video is ready all the same
  RewardAdStatus status;
  std::vector<std::string> events;  // per request
};

class AdsGameUnserved : public AdsGame, public ::testing::WithParamInterface<Unserved> {};

TEST_P(AdsGameUnserved, EveryVideoRequestAnswersWithoutShowingOrGranting) {
  const Unserved& u = GetParam();
  Start(u.settings);
  ASSERT_TRUE(WaitForAnalytics());
  Seconds(5);  // the SDK is up and has tried its loads
  ASSERT_EQ(mediation().IsLoadRewardedAd(), u.videoLoaded);
  std::vector<std::string> expected;
  Grants grants;
  for (const char* placement : kPlacements) {
    SCOPED_TRACE(placement);
    EXPECT_EQ(ads().ShowAdsReward(placement, grants.Callback()), u.status);
    expected.insert(expected.end(), u.events.begin(), u.events.end());
    engine.Frame();
    EXPECT_FALSE(overlay->Covering());
    EXPECT_FALSE(sdk().CurrentAd());
  }
  Seconds(20);
  EXPECT_EQ(grants.calls, 0);
  EXPECT_EQ(EventsStartingWith("Monetize_"), expected);
  EXPECT_TRUE(WatchedPlacements().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdsGameUnserved,
    ::testing::Values(
        Unserved{"NoFill", R"("network": {"reachability": "online"}, "mediation": {"fillRate": 0})", false,
                 RewardAdStatus::NoVideoNoInterstitialReward,
                 {"Monetize_no_reward", "Monetize_no_interstitial", "Monetize_no_reward_no_interstitial"}},
        // The SDK loads by its own means; offline, the game asks for nothing.
        Unserved{"Offline", R"("network": {"reachability": "offline"})", true, RewardAdStatus::NoInternet,
                 {"Monetize_reward_no_internet", "Monetize_interstitial_no_internet"}}),
    [](const ::testing::TestParamInfo<Unserved>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace adstest
