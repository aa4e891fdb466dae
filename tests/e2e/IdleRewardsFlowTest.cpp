// The idle rewards in the real game, headless and seeded, with the wall
// clock moved by the test between starts on one data folder: the offline
// gift's wait across starts, its claim and its doubling by the desktop ad
// service's videos, and the online pile's steps across restarts.
#include <gtest/gtest.h>

#include "DesktopServices.h"
#include "RestartableGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/MaxMediationController.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/UiController.h"
#include "game/ui/rewards/RewardOnlineButton.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopMediationSdk.h"

namespace {

using eng::WallClock;
using game::PlayerDataManager;
using namespace std::chrono_literals;

// A JSON member without its outer braces. Start adds them, so a case can list further sections
// after a comma, as the mediation ones below do.
constexpr const char* kOnline = R"("network": {"reachability": "online"})";

class IdleRewardsFlow : public ::testing::Test, public rig::RestartableGame {
 protected:
  // The clock member is already built when this body runs, although it is declared last. It stays
  // installed across every Start and Stop of a test, so time carries over from one run to the
  // next.
  IdleRewardsFlow() { WallClock::Install(&clock); }
  ~IdleRewardsFlow() override {
    // The run ends before the clock is taken away, so no game code is still running when the
    // pointer is reset. The reset has to happen here because the clock member is destroyed right
    // after this body.
    Stop();
    WallClock::Install(nullptr);
  }
  void Start(const std::string& settings = kOnline) {
    // The taps go to the pop-ups, not to the loading cover.
    ASSERT_TRUE(StartRun({.settingsText = "{" + settings + "}", .startupCover = false}));
  }
  void Stop() { StopRun(); }
  // A first start, then one ten minutes later: the gift is offered.
  void StartWithGiftDue(const std::string& settings = kOnline) {
    // Ensures an offer time is on record. On a folder where a gift was just collected, this start
    // is zero minutes after the record, so nothing is offered until the clock moves on.
    Start(settings);
    Stop();
    clock.Advance(10min);
    Start(settings);
    ASSERT_TRUE(offline().IsShow());
  }
  // Converts seconds to frames at 60 a second, rounded to the nearest: 4.5 s is 270 frames. The
  // wall clock is moved separately, through Advance.
  void Seconds(double s) { engine->RunFrames(static_cast<int>(s * 60 + 0.5)); }
  // A tap as the player makes it; false when something else lies over the button.
  bool Tap(eng::ui::Button* b) {
    // Layout runs first so that the bounds and the raycast use current positions.
    runtime->ui().Layout();
    const glm::vec2 at = b->rectTransform()->ScreenBounds().center();
    bool onTop = false;
    // The raycast may hit a label or image inside the button, so the walk climbs the parents until
    // it meets the button or runs out.
    for (eng::Transform* t = &runtime->ui().Raycast(at)->transform(); t && !onTop; t = t->parent())
      onTop = t->gameObject() == b->gameObject();
    // A covered button gets no press at all, so a failed tap leaves the game as it was.
    if (!onTop) return false;
    eng::Input::InjectPointerDown(at);
    eng::Input::InjectPointerUp(at);
    engine->Frame();
    return true;
  }
  game::UiController& ui() { return *gm().GetUiController(); }
  game::OfflineRewardPopup& offline() { return *ui().OfflineRewardPopup; }
  game::OnlineRewardPopup& online() { return *ui().OnlineRewardPopup; }
  game::RewardOnlineButton& button() {
    return *ui().UiMainLobby->btnOnlineReward->gameObject()->GetComponent<game::RewardOnlineButton>();
  }
  // True once a rewarded video is loaded and no ad is on screen; an ad already showing counts as
  // not ready.
  bool RewardedReady() {
    auto* ads = game::AdManager::Instance();
    return ads && ads->MaxMediation && ads->MaxMediation->IsLoadRewardedAd() &&
           !rig::Desktop(boot).mediation().CurrentAd();
  }
  bool AdShowing() { return rig::Desktop(boot).mediation().CurrentAd().has_value(); }
  // Gives an empty string when there is no dialog, it is hidden or it has no text, so comparing
  // with "" checks that no message is up.
  std::string Dialog() {
    auto* d = game::PopupDialogCanvas::Instance();
    return d && d->isShow() && d->text ? d->text->text : "";
  }

  // Noon is the base of the expected times below: 9 minutes, then 1, then 1 more give 12:09, 12:10
  // and 12:11.
  eng::ManualClock clock{WallClock::Parse("2031-05-04 12:00:00").value()};
};

TEST_F(IdleRewardsFlow, TheOfflineGiftComesAtAStartTenMinutesAfterTheLastOfferAndPaysOnce) {
  Start();
  EXPECT_FALSE(offline().IsShow()) << "never at the first start";
  EXPECT_EQ(PlayerDataManager::GetTimeLoginOpenGift(), "2031-05-04 12:00:00");

  Stop();
  clock.Advance(9min);
  Start();
  EXPECT_FALSE(offline().IsShow());
  EXPECT_EQ(PlayerDataManager::GetTimeLoginOpenGift(), "2031-05-04 12:00:00") << "a start inside the wait keeps it";

  Stop();
  clock.Advance(1min);
  Start();
  // 9 + 1 minutes is exactly the wait, so the limit itself is enough for an offer.
  ASSERT_TRUE(offline().IsShow());
  EXPECT_EQ(PlayerDataManager::GetTimeLoginOpenGift(), "2031-05-04 12:00:00") << "offered, not yet used";

  // Leaving with the pop-up open keeps the gift for the next start.
  Stop();
  // The extra minute separates the offer at 12:10 from the payment at 12:11, so the record checked
  // below shows which of them sets it.
  clock.Advance(1min);
  Start();
  ASSERT_TRUE(offline().IsShow()) << "the gift was lost by leaving before collecting";
  EXPECT_EQ(offline().rewardCoinTxt->text, "50");
  EXPECT_FALSE(Tap(ui().UiMainLobby->btnProfitUp.get())) << "the pop-up lies over the lobby";
  EXPECT_FALSE(Tap(ui().UiMainLobby->BtnPlay()));
  const int gold = PlayerDataManager::GetGold();
  ASSERT_TRUE(Tap(offline().receiveBtn.get()));
  // Calls the handler directly, since the closed pop-up can no longer be tapped. A second payment
  // would show as 100 more gold instead of 50.
  offline().receiveBtn->onClick.Invoke();
  EXPECT_EQ(PlayerDataManager::GetGold(), gold + 50);
  EXPECT_FALSE(offline().IsShow());
  EXPECT_EQ(PlayerDataManager::GetTimeLoginOpenGift(), "2031-05-04 12:11:00") << "used up when paid";
  EXPECT_TRUE(Tap(ui().UiMainLobby->btnProfitUp.get())) << "and the lobby is free again";
  EXPECT_EQ(PlayerDataManager::GetGoldOffline(), 100) << "the profit upgrade raises the next gift";
}

TEST_F(IdleRewardsFlow, AGiftDoubledByACompletedVideoPaysTwiceItOnce) {
  StartWithGiftDue();
  const int gold = PlayerDataManager::GetGold();
  ASSERT_TRUE(RunUntil([&] { return RewardedReady(); }));
  ASSERT_TRUE(Tap(offline().x2RewardBtn.get()));
  ASSERT_TRUE(AdShowing());
  // The ad covers the button, so the handler is called directly. The repeat must neither start
  // another video nor pay again.
  offline().x2RewardBtn->onClick.Invoke();  // tapped again while it plays
  ASSERT_TRUE(RunUntil([&] { return !AdShowing(); }));
  // Leaves a few frames for the end of the video to reach the pop-up before the gold is read.
  engine->RunFrames(5);
  EXPECT_EQ(PlayerDataManager::GetGold(), gold + 100);
  EXPECT_FALSE(offline().IsShow());
  // The doubling applies to the payment, 2 x 50 = 100; the stored gift amount stays at 50.
  EXPECT_EQ(PlayerDataManager::GetGoldOffline(), 50);
  EXPECT_EQ(Dialog(), "");
}

TEST_F(IdleRewardsFlow, AFailedMissingOrEarlyClosedVideoPaysNothingAndTheCollectStillWorks) {
  struct Case {
    const char* settings;
    const char* message;
  };
  const Case cases[] = {
      {R"("network": {"reachability": "online"}, "mediation": {"fillRate": 0.0})", "No Video!"},
      {R"("network": {"reachability": "offline"})", "No Internet!"},
      {R"("network": {"reachability": "online"}, "mediation": {"viewerPolicy": "close_early", "closeAfterSeconds": 3})",
       ""},
  };
  for (const Case& c : cases) {
    // Each case runs on the same data folder. The collect at the end of one case renews the
    // record, so the next needs its own ten minutes before a gift is due.
    StartWithGiftDue(c.settings);
    const int gold = PlayerDataManager::GetGold();
    // A case with a message expects a refusal and no ad; one without expects the video to open and
    // then end by itself.
    if (*c.message) {
      // No video will become ready here, so a fixed 120 frames pass instead of a wait on
      // RewardedReady.
      Seconds(2);
      ASSERT_TRUE(Tap(offline().x2RewardBtn.get()));
      EXPECT_EQ(Dialog(), c.message);
      // The dialog is put away so that it cannot lie over the collect button tapped below.
      game::PopupDialogCanvas::Instance()->Hide();
    } else {
      ASSERT_TRUE(RunUntil([&] { return RewardedReady(); }));
      ASSERT_TRUE(Tap(offline().x2RewardBtn.get()));
      ASSERT_TRUE(AdShowing());
      ASSERT_TRUE(RunUntil([&] { return !AdShowing(); }));
      // One more second lets a late payment show up in the gold check.
      Seconds(1);
    }
    EXPECT_EQ(PlayerDataManager::GetGold(), gold) << c.settings;
    ASSERT_TRUE(offline().IsShow()) << c.settings;
    ASSERT_TRUE(Tap(offline().receiveBtn.get())) << c.settings;
    EXPECT_EQ(PlayerDataManager::GetGold(), gold + 50) << c.settings;
    Stop();
  }
}

TEST_F(IdleRewardsFlow, TheOnlinePileKeepsItsStepsAcrossRestartsAndAFullPileWaitsForItsClaim) {
  Start();
  // A step takes 10 s and adds 50 coins: 3 steps make 150, leave 7 of the 10 to go and fill the
  // bar to 0.3.
  Seconds(35);  // three steps and half of the fourth
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 150);
  EXPECT_EQ(PlayerDataManager::GetLoopFill(), 7);
  EXPECT_NEAR(PlayerDataManager::GetFillValue(), 0.3f, 1e-5f);
  const std::string offered = PlayerDataManager::GetTimeLoginOpenGift();

  Stop();
  clock.Advance(2min);
  Start();
  EXPECT_EQ(ui().UiMainLobby->txtOnlineCoin->text, "150");
  EXPECT_NEAR(button().fillReward->fillAmount(), 0.3f, 1e-5f);
  // Had the 5 s from before the restart been kept, 5 + 6 would complete a step and give 200.
  Seconds(6);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 150) << "the step under way was lost";
  // 6 + 4.5 = 10.5 s since this start, just past one whole step.
  Seconds(4.5);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 200);
  // Six more steps take the pile from 200 to its limit of 500.
  Seconds(60);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 500);
  EXPECT_TRUE(button().IsFull());

  Stop();
  Start();
  EXPECT_TRUE(button().IsFull()) << "full at start: it pulses";
  // Long enough for three steps, so a pile that still grew would pass 500.
  Seconds(30);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 500) << "and does not refill";
  EXPECT_EQ(PlayerDataManager::GetTimeLoginOpenGift(), offered) << "no start was ten minutes after the record";

  const int gold = PlayerDataManager::GetGold();
  ASSERT_TRUE(Tap(ui().UiMainLobby->btnOnlineReward.get()));
  ASSERT_TRUE(online().IsShow());
  EXPECT_EQ(online().rewardCoinTxt->text, "500");
  ASSERT_TRUE(Tap(online().receiveBtn.get()));
  EXPECT_EQ(PlayerDataManager::GetGold(), gold + 500);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 0);
  // The count of steps still to go is back at its full 10.
  EXPECT_EQ(PlayerDataManager::GetLoopFill(), 10);
  EXPECT_FALSE(button().IsFull());

  Stop();
  Start();
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCount(), 1);
  // Half a second past one step, counted from this start.
  Seconds(10.5);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 50);
}

}  // namespace
