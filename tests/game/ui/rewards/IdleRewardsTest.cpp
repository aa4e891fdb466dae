// The offline gift's start-up test, the two idle-reward pop-ups and the
// filling online button, on the game's interface over a running controller.
#include "../ScreensFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "game/ui/rewards/OfflineGift.h"
#include "game/ui/rewards/RewardOnlineButton.h"

namespace uitest {
namespace {

using eng::WallClock;
using game::PlayerDataManager;
using namespace std::chrono_literals;

// Installed before the scene starts, so the controller's start-up test reads it.
struct InstalledClock {
  // Time in these tests moves only when a test advances this clock, so each stored record has one
  // exact text to compare with.
  eng::ManualClock clock{WallClock::Parse("2031-05-04 12:00:00").value()};
  InstalledClock() { WallClock::Install(&clock); }
  // The destructor body runs before the member clock is destroyed, so the installed pointer is
  // withdrawn while it still points at a living object.
  ~InstalledClock() { WallClock::Install(nullptr); }
};

class IdleRewards : public ScreensFixture {
 protected:
  // As a member it is built after the base's constructor but before gtest calls SetUp, and
  // destroyed after TearDown. Installing the clock inside a test body would be too late for the
  // start-up record.
  InstalledClock wall;
  game::UiMainLobby* lobby() { return ui->UiMainLobby.get(); }
  game::OfflineRewardPopup* offline() { return ui->OfflineRewardPopup.get(); }
  game::OnlineRewardPopup* online() { return ui->OnlineRewardPopup.get(); }
  game::RewardOnlineButton* button() {
    return lobby()->btnOnlineReward->gameObject()->GetComponent<game::RewardOnlineButton>();
  }
  // Writes the stored pile and the lobby's label together. The store alone would leave the old
  // number on the label until something redraws it.
  void SetPile(int pile) {
    PlayerDataManager::SetOnlineRewardCoin(pile);
    lobby()->txtOnlineCoin->SetText(std::to_string(pile));
  }
};

TEST_F(IdleRewards, TheOfflineGiftComesTenMinutesAfterItsRecordAndRepairsABadRecord) {
  // The fixture's start recorded the first start and offered nothing.
  EXPECT_FALSE(offline()->IsShow());
  EXPECT_EQ(PlayerDataManager::GetTimeLoginOpenGift(), "2031-05-04 12:00:00");
  struct Case {
    // An empty string is not the same as nullptr: it is stored, and stands for a player who has no
    // record yet.
    const char* stored;  // nullptr: keep what the step before left
    std::chrono::seconds advance;
    bool due;
    const char* recordAfter;  // nullptr: unchanged
    bool warns;
    bool paid = false;  // then the gift is paid (recordAfter is checked after that)
  };
  // The rows form one story and can't be reordered, since each starts from the clock and record
  // the row before left. The fourth row is still due at 12:10:01 because asking at 12:10:00 did
  // not use the gift up; paying then moves the record to 12:10:01, so one second later only 1 s of
  // the ten minutes has passed.
  const Case cases[] = {
      {nullptr, 9min, false, nullptr, false},                           // 12:09
      {nullptr, 59s, false, nullptr, false},                            // 12:09:59
      {nullptr, 1s, true, nullptr, false},                              // exactly ten minutes
      {nullptr, 1s, true, "2031-05-04 12:10:01", false, true},          // due until paid
      {nullptr, 1s, false, nullptr, false},                             // paid: wait again
      {nullptr, 72h, true, "2031-05-07 12:10:02", false, true},         // days away, same gift
      {"", 0s, false, "2031-05-07 12:10:02", false},                    // first start again
      {"05/07/2031 12:10:01", 1h, false, "2031-05-07 13:10:02", true},  // unreadable
      {"2031-05-07 23:00:00", 0s, false, "2031-05-07 13:10:02", true},  // ahead of the clock
      {nullptr, 10min, true, "2031-05-07 13:20:02", false, true},       // and then as usual
  };
  for (const Case& c : cases) {
    if (c.stored) PlayerDataManager::SetTimeLoginOpenGift(c.stored);
    // Read after the row's own record is stored and before the clock moves, so a row with no
    // recordAfter is compared with exactly what the question started from.
    const std::string before = PlayerDataManager::GetTimeLoginOpenGift();
    wall.clock.Advance(c.advance);
    // A capture for each row keeps one row's warning out of the next row's count.
    eng::LogCapture log;
    const std::string at = WallClock::Format(wall.clock.Now());
    // The question can also write. An empty, unreadable or future record is replaced by the
    // present time and answered with false, so the ten minutes start again from there; a valid
    // record is left alone whether the gift is due or not.
    EXPECT_EQ(lobby()->IsShowGift(), c.due) << at;
    // Paying comes after the answer is checked, because it moves the record to the present time
    // and would turn a due gift into one that waits.
    if (c.paid) game::rewards::UseOfflineGift();
    EXPECT_EQ(PlayerDataManager::GetTimeLoginOpenGift(), c.recordAfter ? c.recordAfter : before) << at;
    EXPECT_EQ(log.CountContaining("TimeLoginOpenGift", eng::LogLevel::Warning), c.warns ? 1u : 0u) << at;
  }
}

TEST_F(IdleRewards, CollectPaysTheOfflineGiftOnceAndRedrawsTheLobby) {
  PlayerDataManager::SetGold(0);
  PlayerDataManager::SetGoldOffline(150);
  // Gold was changed directly in the store, so the lobby is drawn again to show the state for 0
  // coins; otherwise the check below would judge the earlier drawing.
  lobby()->Init();
  ASSERT_TRUE(lobby()->damageVideoImg->gameObject()->activeSelf()) << "no coins for the upgrade yet";
  ui->OpenOfflineReward();
  Frames(30);
  EXPECT_EQ(offline()->rewardCoinTxt->text, "150");
  EXPECT_EQ(offline()->txtGold->text, "0");

  Tap(offline()->receiveBtn.get());
  // The first tap has already paid and closed the pop-up, yet this click still reaches its button.
  // A second payment would show as 300.
  Click(offline()->receiveBtn.get());  // the second tap of a double tap
  EXPECT_EQ(PlayerDataManager::GetGold(), 150);
  EXPECT_EQ(offline()->txtGold->text, "150");
  EXPECT_EQ(lobby()->txtGold->text, "150");
  EXPECT_FALSE(offline()->IsShow());
  EXPECT_FALSE(lobby()->damageVideoImg->gameObject()->activeSelf()) << "the upgrade is payable now";
  EXPECT_EQ(PlayerDataManager::GetGoldOffline(), 150) << "a claim leaves the gift as it is";
  EXPECT_EQ(PlayerDataManager::GetTimeLoginOpenGift(), WallClock::Format(wall.clock.Now())) << "paid: used up now";
}

// Gold starts at 10 and the offer is 50. A doubled gift gives 10 + 2 * 50 = 110. If Collect is
// tapped while the video is out, it pays the single 50 at once, giving 60, and the video's later
// answers add nothing.
TEST_F(IdleRewards, ADoubleByVideoPaysTwiceTheOfferOnceWhateverElseIsTapped) {
  // What the player does while the video is out; each pays exactly once.
  enum class Meanwhile { Nothing, TapDoubleAgain, TapCollect };
  for (Meanwhile m : {Meanwhile::Nothing, Meanwhile::TapDoubleAgain, Meanwhile::TapCollect}) {
    PlayerDataManager::SetGold(10);
    // Each round expects exactly one request in the list, so those of the round before must go
    // first. A second tap on the double button must not add another.
    ads->rewardRequests.clear();
    ui->OpenOfflineReward();
    Frames(30);
    Click(offline()->x2RewardBtn.get());
    if (m == Meanwhile::TapDoubleAgain) Click(offline()->x2RewardBtn.get());
    if (m == Meanwhile::TapCollect) Click(offline()->receiveBtn.get());
    ads->Pay(2);  // a service that answers twice
    // By now the gift is paid in each of the three rounds, so this late Collect must change
    // nothing.
    Click(offline()->receiveBtn.get());
    EXPECT_EQ(ads->rewardRequests, std::vector<std::string>{"video_reward_offline"});
    EXPECT_EQ(PlayerDataManager::GetGold(), m == Meanwhile::TapCollect ? 60 : 110) << static_cast<int>(m);
    EXPECT_FALSE(offline()->IsShow());
    EXPECT_EQ(PlayerDataManager::GetGoldOffline(), 50);
    Seconds(1.f);
  }
}

TEST_F(IdleRewards, AVideoNotServedOrLeftEarlyPaysNothingAndCollectStillWorks) {
  struct Case {
    game::RewardAdStatus answer;
    const char* message;
  };
  const Case cases[] = {{game::RewardAdStatus::NoVideoNoInterstitialReward, "No Video!"},
                        {game::RewardAdStatus::NoInternet, "No Internet!"},
                        {game::RewardAdStatus::ShowVideoReward, ""}};  // closed before the end: no answer
  for (bool isOnline : {false, true}) {
    // The two pop-up types share only a base, so one side of the conditional is cast to it and the
    // other converts by itself.
    game::IdleRewardPopup* popup = isOnline ? static_cast<game::IdleRewardPopup*>(online()) : offline();
    for (const Case& c : cases) {
      PlayerDataManager::SetGold(0);
      SetPile(300);
      ads->answer = c.answer;
      // Unanswered requests are dropped at both ends of a round, so none from an earlier case can
      // pay into this one.
      ads->pending.clear();
      isOnline ? ui->OpenOnlineReward() : ui->OpenOfflineReward();
      Frames(30);
      Click(popup->x2RewardBtn.get());
      Seconds(1.f);
      EXPECT_EQ(DialogText(), c.message);
      EXPECT_TRUE(popup->IsShow());
      EXPECT_EQ(PlayerDataManager::GetGold(), 0);
      // The refusal message is put away before Collect is pressed, and does not carry over into
      // the next case.
      if (game::PopupDialogCanvas* d = game::PopupDialogCanvas::Instance(); d && d->isShow()) d->Hide();
      // In the third case the video's request is still pending here. Collect must work all the
      // same and pay the single amount.
      Click(popup->receiveBtn.get());
      EXPECT_EQ(PlayerDataManager::GetGold(), isOnline ? 300 : 50) << c.message;
      EXPECT_FALSE(popup->IsShow());
      ads->pending.clear();  // a video closed early never answers
      Seconds(1.f);
    }
  }
}

TEST_F(IdleRewards, TheOnlinePopupPaysTheStoredPileThenEmptiesItAndStartsANewCycle) {
  for (int times : {1, 2}) {
    PlayerDataManager::SetGold(0);
    SetPile(300);
    ui->OpenOnlineReward();
    Frames(30);
    EXPECT_EQ(online()->rewardCoinTxt->text, "300");
    // The pop-up still shows 300, but the claim pays what is stored at that moment: 350 for
    // Collect and 700 for the double. Paying the number shown would lose the last step.
    SetPile(350);  // a step ended while the pop-up was open
    if (times == 2) {
      Click(online()->x2RewardBtn.get());
      ads->Pay();
    } else {
      Click(online()->receiveBtn.get());
    }
    EXPECT_EQ(PlayerDataManager::GetGold(), 350 * times);
    EXPECT_FALSE(online()->IsShow());
    EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 0);
    EXPECT_EQ(PlayerDataManager::GetFillValue(), 0.f);
    // A claim plans the next cycle at once: a target of 500 in steps of 50 makes 10 steps.
    EXPECT_EQ(PlayerDataManager::GetLoopFill(), 10);
    EXPECT_EQ(lobby()->txtOnlineCoin->text, "0");
    Seconds(10.1f);
    EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 50) << "the new cycle's first step";
  }
}

// The two fills measure different things: fillCoin runs through the current step, while fillReward
// shows the finished share of the cycle. LoopFill counts the steps still to come, so after one
// step of ten it is 9 and the fill value 0.1.
TEST_F(IdleRewards, TheOnlinePileFillsFiftyPerTenSecondsOfGameTimeThenPulsesUntilClaimed) {
  game::RewardOnlineButton* b = button();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PlayerDataManager::GetLoopFill(), 10);
  Seconds(5.f);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 0);
  EXPECT_GT(b->fillCoin->fillAmount(), 0.2f);
  EXPECT_LT(b->fillCoin->fillAmount(), 1.f);
  Seconds(5.1f);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 50);
  EXPECT_EQ(PlayerDataManager::GetLoopFill(), 9);
  EXPECT_FLOAT_EQ(PlayerDataManager::GetFillValue(), 0.1f);
  EXPECT_FLOAT_EQ(b->fillReward->fillAmount(), 0.1f);
  EXPECT_EQ(lobby()->txtOnlineCoin->text, "50");

  // Pause stops it; the lobby closed for play does not.
  eng::Time::SetTimeScale(0.f);
  // Thirty counted seconds would add three steps, or 150 coins; at time scale 0 the pile must stay
  // at 50.
  Seconds(30.f);
  eng::Time::SetTimeScale(1.f);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 50);
  gm->StartCurrentLevel();
  lobby()->Show(false, true);
  // About 50.1 seconds of game time have now run, the paused ones left out, which makes five steps
  // of 50.
  Seconds(40.f);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 250);

  Seconds(50.f);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 500);
  EXPECT_EQ(PlayerDataManager::GetLoopFill(), 0);
  // The value is the sum of ten float tenths, so it is compared with a tolerance.
  EXPECT_NEAR(PlayerDataManager::GetFillValue(), 1.f, 1e-5f);
  EXPECT_TRUE(b->IsFull());
  float widest = 0.f;
  // The scale swings, so the widest of sixty frames is kept; a single frame could catch the button
  // at its narrow end.
  for (int i = 0; i < 60; ++i, Frames(1)) widest = std::max(widest, b->transform()->localScale().x);
  EXPECT_GT(widest, 1.05f) << "a full button pulses";
  Seconds(60.f);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 500) << "full: no refill until claimed";
}

// Three outcomes follow from the pile. Below 50 nothing happens, below half the target the pile is
// paid directly, and from half upwards the pop-up opens and the pile waits there for the claim.
// With a target of 500 the border lies between 249 and 250.
TEST_F(IdleRewards, OnlineButtonClicksPayOpenOrDoNothingByThePile) {
  struct Case {
    int pile, target;
    bool pays, opens, counted;
  };
  const Case cases[] = {
      {40, 500, false, false, false},  // below one step: nothing, not counted
      {50, 500, true, false, true},   {200, 500, true, false, true},
      {249, 500, true, false, true},  {250, 500, false, true, true},  // not below half the target
      {500, 500, false, true, true},  {250, 550, true, false, true},  // half of a raised target is 275
  };
  for (const Case& c : cases) {
    PlayerDataManager::SetGold(0);
    // Cleared for each row, so the count reads 0 or 1 and the rows never add up to the fourth
    // click that raises the target.
    PlayerDataManager::SetOnlineRewardCount(0);
    PlayerDataManager::SetGoldOnline(c.target);
    SetPile(c.pile);
    Tap(lobby()->btnOnlineReward.get());
    EXPECT_EQ(PlayerDataManager::GetGold(), c.pays ? c.pile : 0) << c.pile;
    EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), c.pays ? 0 : c.pile) << c.pile;
    EXPECT_EQ(online()->IsShow(), c.opens) << c.pile;
    EXPECT_EQ(PlayerDataManager::GetOnlineRewardCount(), c.counted ? 1 : 0) << c.pile;
    // Claiming closes the pop-up, so that the next row's tap meets the lobby button again.
    if (online()->IsShow()) Click(online()->receiveBtn.get());
    Frames(40);
  }
}

// The count runs 1, 2, 3 and back to 0, and the target rises by 50 on that return. The tap at 40
// before each counted one shows that ignored taps do not bring the rise nearer.
TEST_F(IdleRewards, EveryFourthCountedClickRaisesTheTargetAndTheNextCycleHasOneStepMore) {
  for (int click = 1; click <= 4; ++click) {
    SetPile(40);
    Tap(lobby()->btnOnlineReward.get());  // not counted
    SetPile(50);
    Tap(lobby()->btnOnlineReward.get());
    EXPECT_EQ(PlayerDataManager::GetGoldOnline(), click < 4 ? 500 : 550) << click;
    EXPECT_EQ(PlayerDataManager::GetOnlineRewardCount(), click % 4) << click;
  }
  // The fourth click pays and plans its cycle from 500 before the target becomes 550. The next
  // payment is the first to plan 550 / 50 = 11 steps.
  EXPECT_EQ(PlayerDataManager::GetLoopFill(), 10) << "that cycle was planned before the rise";
  SetPile(50);
  Tap(lobby()->btnOnlineReward.get());
  EXPECT_EQ(PlayerDataManager::GetLoopFill(), 11);
  // Eleven steps of ten seconds, and half a second to be past the last one.
  Seconds(110.5f);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 550);
  EXPECT_TRUE(button()->IsFull());
}

TEST_F(IdleRewards, AStoredCycleThatCannotRunIsPlannedAfreshWithAWarning) {
  struct Case {
    int target, loops;
    int loopsAfter;
  };
  // A target that plans no step goes back to 500; steps left outside the
  // cycle plan a new one.
  for (Case c : {Case{0, 0, 10}, Case{-50, 3, 3}, Case{500, -4, 10}, Case{500, 99, 10}}) {
    PlayerDataManager::SetGoldOnline(c.target);
    PlayerDataManager::SetLoopFill(c.loops);
    PlayerDataManager::SetOnlineRewardCoin(0);
    eng::LogCapture log;
    button()->StartFillButton();
    EXPECT_EQ(log.CountContaining("Online reward", eng::LogLevel::Warning), 1u) << c.target << " " << c.loops;
    EXPECT_EQ(PlayerDataManager::GetGoldOnline(), 500);
    EXPECT_EQ(PlayerDataManager::GetLoopFill(), c.loopsAfter);
  }
  // The button was started several times above. One step still adds 50, so a new start must
  // replace the running fill and not join it.
  Seconds(10.1f);
  EXPECT_EQ(PlayerDataManager::GetOnlineRewardCoin(), 50);
}

}  // namespace
}  // namespace uitest
