// Rewarded videos in the running game, asked for by the real screens (the
// lobby's upgrade by video, the win screen's multiplied collect, the lose
// screen's revive): what the player sees on the overlay and what he is
// granted, for the outcomes the screens rely on.
#include <gtest/gtest.h>

#include "AdsGameFixture.h"
#include "engine/data/PlayerPrefs.h"
#include "game/core/Enums.h"
#include "game/data/PlayerDataManager.h"
#include "platform/desktop/DesktopAttribution.h"

namespace adstest {
namespace {

using game::GameState;
using game::LevelResult;
using game::PlayerDataManager;
using game::RewardAdStatus;

// Whether `go` is `ancestor` or lies below it.
bool Under(eng::GameObject* go, eng::GameObject* ancestor) {
  for (eng::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

TEST_F(AdsGame, EachScreenGrantsOnceForAVideoWatchedToTheEnd) {
  Start();
  ASSERT_TRUE(WaitForAnalytics());

  // Lobby: too poor for the damage upgrade, so it is offered by video.
  ASSERT_TRUE(RunUntil([&] { return gm().IsLobbyState && gm().CurrentLevelManager(); }));
  PlayerDataManager::SetGold(0);
  const int damageLevel = PlayerDataManager::GetDamageUpLevel();
  ASSERT_TRUE(WaitForRewarded());
  screens().UiMainLobby->OnClickBtnDamageUp();
  engine.Frame();
  ASSERT_TRUE(overlay->Covering());
  EXPECT_EQ(overlay->placementText->text, "placement: video_lobby_reward");
  ASSERT_TRUE(WaitUntilNoAd());
  Seconds(0.5);
  EXPECT_EQ(PlayerDataManager::GetDamageUpLevel(), damageLevel + 1);

  // Win screen: the multiplied collect, with a look at the ad while it runs.
  EndLevel(LevelResult::Win);
  game::UiWin& win = *screens().UiWin;
  ASSERT_TRUE(win.IsShow());
  const int gold = PlayerDataManager::GetGold();
  ASSERT_TRUE(WaitForRewarded());
  win.OnClickBtnX3Coin();
  engine.Frame();
  ASSERT_TRUE(overlay->Covering());
  EXPECT_EQ(overlay->placementText->text, "placement: video_x3_gold_end_game");
  EXPECT_EQ(overlay->kindText->text, "Rewarded video");
  EXPECT_EQ(overlay->networkText->text, "DesktopNetwork");
  EXPECT_TRUE(overlay->countdown->activeSelf());
  EXPECT_EQ(overlay->countdownText->text, "15");
  EXPECT_FALSE(overlay->btnClose->gameObject()->activeSelf());
  Seconds(5);
  EXPECT_EQ(overlay->countdownText->text, "10");
  EXPECT_NEAR(overlay->countdownRing->fillAmount(), 10.f / 15.f, 0.02f);
  EXPECT_TRUE(overlay->btnClose->gameObject()->activeSelf()) << "a rewarded ad may be left early";
  EXPECT_EQ(PlayerDataManager::GetGold(), gold) << "nothing is paid while it runs";
  ASSERT_TRUE(WaitUntilNoAd());
  engine.Frame();
  EXPECT_FALSE(overlay->Covering());
  EXPECT_EQ(PlayerDataManager::GetGold(), gold + win._gold * win.ratioBonus);
  Seconds(1);
  EXPECT_FALSE(win.IsShow()) << "collected, the next level loads";

  // Lose screen: the revive.
  EndLevel(LevelResult::Lose);
  game::UiLose& lose = *screens().UiLose;
  ASSERT_TRUE(lose.IsShow());
  ASSERT_TRUE(WaitForRewarded());
  lose.OnClickBtnRevive();
  engine.Frame();
  EXPECT_EQ(overlay->placementText->text, "placement: video_reward_revive");
  Seconds(10);
  EXPECT_EQ(State(), static_cast<int>(GameState::END_GAME)) << "no revive before the end of the video";
  ASSERT_TRUE(WaitUntilNoAd());
  Seconds(0.5);
  EXPECT_EQ(State(), static_cast<int>(GameState::REVIVE));
  EXPECT_FALSE(lose.IsShow());

  EXPECT_EQ(WatchedPlacements(),
            (std::vector<std::string>{"video_lobby_reward", "video_x3_gold_end_game", "video_reward_revive"}));
  EXPECT_TRUE(EventsStartingWith("Monetize_").empty());
  EXPECT_EQ(eng::PlayerPrefs::GetInt("NumberPlay", 0), -1);
  EXPECT_FALSE(Dialog().isShow());
}

TEST_F(AdsGame, ARevivePlayerWhoClosesTheVideoEarlyIsNotRevivedUntilHeWatchesOneThrough) {
  Start(std::string(kOnline) + R"(, "mediation": {"viewerPolicy": "interactive"})");
  ASSERT_TRUE(WaitForAnalytics());
  EndLevel(LevelResult::Lose);
  game::UiLose& lose = *screens().UiLose;
  ASSERT_TRUE(lose.IsShow());
  ASSERT_TRUE(WaitForRewarded());
  lose.OnClickBtnRevive();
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
  Seconds(3);
  EXPECT_EQ(State(), static_cast<int>(GameState::END_GAME));
  EXPECT_TRUE(lose.IsShow()) << "retry and revive stay on offer";
  EXPECT_TRUE(WatchedPlacements().empty());
  EXPECT_GT(sdk().LoadRequests(mediation().RewardedAdUnitId), loadsBefore) << "the next video is loaded at once";

  // Watched through, the interactive viewer is paid when the countdown runs
  // out and leaves through the close button.
  ASSERT_TRUE(WaitForRewarded());
  lose.OnClickBtnRevive();
  Seconds(15.5);
  ASSERT_TRUE(overlay->Covering()) << "nobody has closed it yet";
  EXPECT_EQ(overlay->statusText->text, "Reward earned!");
  EXPECT_FALSE(overlay->countdown->activeSelf());
  Tap(overlay->btnClose->rectTransform());
  EXPECT_FALSE(overlay->Covering());
  Seconds(0.5);
  EXPECT_EQ(State(), static_cast<int>(GameState::REVIVE));
  EXPECT_EQ(WatchedPlacements(), std::vector<std::string>{"video_reward_revive"});
}

TEST_F(AdsGame, AViewerWhoLeavesEarlyByHimselfIsNotPaid) {
  Start(std::string(kOnline) + R"(, "mediation": {"viewerPolicy": "close_early", "closeAfterSeconds": 4})");
  ASSERT_TRUE(WaitForAnalytics());
  EndLevel(LevelResult::Win);
  game::UiWin& win = *screens().UiWin;
  const int gold = PlayerDataManager::GetGold();
  ASSERT_TRUE(WaitForRewarded());
  win.OnClickBtnX3Coin();
  Seconds(3);
  EXPECT_TRUE(overlay->Covering());
  Seconds(2);
  EXPECT_FALSE(overlay->Covering());
  Seconds(20);
  EXPECT_EQ(PlayerDataManager::GetGold(), gold);
  EXPECT_TRUE(win.IsShow()) << "the coins are still to collect";
  EXPECT_TRUE(WatchedPlacements().empty());
}

TEST_F(AdsGame, ATapOnTheAdvertIsAClickReportedToAttribution) {
  Start(std::string(kOnline) + R"(, "mediation": {"viewerPolicy": "interactive"})");
  ASSERT_TRUE(WaitForRewarded());
  int grants = 0;
  ASSERT_EQ(ads().ShowAdsReward("video_lobby_reward", [&](int) { ++grants; }), RewardAdStatus::ShowVideoReward);
  Seconds(1);
  Tap(overlay->advert->rectTransform());
  Seconds(0.5);
  int clicks = 0;
  for (const std::string& line : dataDir.Lines(platform::DesktopAttribution::kEventsFile))
    clicks += line.find("event_video_reward_clicked") != std::string::npos;
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(overlay->Covering()) << "a click leaves the ad on screen";
  EXPECT_EQ(grants, 0);
}

// Requests that cannot be served answer at once with the screens' message,
// log their "Monetize_" events, show no ad and grant nothing.
struct Unserved {
  const char* name;
  const char* settings;
  bool videoLoaded;  // a rewarded video is ready all the same
  const char* message;
  std::vector<std::string> events;  // per request
};

class AdsGameUnserved : public AdsGame, public ::testing::WithParamInterface<Unserved> {
 protected:
  // The message the request left, after which the player closes it.
  std::string TakeMessage() {
    engine.Frame();
    EXPECT_FALSE(overlay->Covering());
    EXPECT_FALSE(sdk().CurrentAd());
    game::PopupDialogCanvas& dialog = Dialog();
    std::string text = dialog.isShow() ? dialog.text->text : std::string("(no dialog)");
    dialog.Hide();
    return text;
  }
};

TEST_P(AdsGameUnserved, EveryScreenShowsItsMessageAndGrantsNothing) {
  const Unserved& u = GetParam();
  Start(u.settings);
  Dialog();
  ASSERT_TRUE(WaitForAnalytics());
  ASSERT_TRUE(RunUntil([&] { return gm().IsLobbyState && gm().CurrentLevelManager(); }));
  Seconds(5);  // the SDK is up and has tried its loads
  ASSERT_EQ(mediation().IsLoadRewardedAd(), u.videoLoaded);

  PlayerDataManager::SetGold(0);
  const int damageLevel = PlayerDataManager::GetDamageUpLevel();
  screens().UiMainLobby->OnClickBtnDamageUp();
  EXPECT_EQ(TakeMessage(), u.message) << "lobby upgrade";

  EndLevel(LevelResult::Win);
  ASSERT_TRUE(screens().UiWin->IsShow());
  const int gold = PlayerDataManager::GetGold();
  screens().UiWin->OnClickBtnX3Coin();
  EXPECT_EQ(TakeMessage(), u.message) << "win screen";
  EXPECT_TRUE(screens().UiWin->IsShow());
  Seconds(1);
  screens().UiWin->OnClickBtnNoThank();  // takes the plain coins and moves on

  EndLevel(LevelResult::Lose);
  ASSERT_TRUE(screens().UiLose->IsShow());
  screens().UiLose->OnClickBtnRevive();
  EXPECT_EQ(TakeMessage(), u.message) << "lose screen";

  Seconds(20);
  EXPECT_EQ(PlayerDataManager::GetDamageUpLevel(), damageLevel);
  EXPECT_EQ(PlayerDataManager::GetGold(), gold + screens().UiWin->_gold) << "only the plain collect";
  EXPECT_EQ(State(), static_cast<int>(GameState::END_GAME));
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), u.events.begin(), u.events.end());
  EXPECT_EQ(EventsStartingWith("Monetize_"), expected);
  EXPECT_TRUE(WatchedPlacements().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdsGameUnserved,
    ::testing::Values(Unserved{"NoFill",
                               R"("network": {"reachability": "online"}, "mediation": {"fillRate": 0})",
                               false,
                               "No Video!",
                               {"Monetize_no_reward", "Monetize_no_interstitial",
                                "Monetize_no_reward_no_interstitial"}},
                      // The SDK loads by its own means; offline, the game asks for nothing.
                      Unserved{"Offline",
                               R"("network": {"reachability": "offline"})",
                               true,
                               "No Internet!",
                               {"Monetize_reward_no_internet", "Monetize_interstitial_no_internet"}}),
    [](const ::testing::TestParamInfo<Unserved>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace adstest
