// Rewarded videos in the running game: what the player sees on the overlay
// and what the caller of AdManager::ShowAdsReward gets, for the outcomes the
// screens rely on.
#include <gtest/gtest.h>

#include "AdsGameFixture.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Enums.h"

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

}  // namespace
}  // namespace adstest
