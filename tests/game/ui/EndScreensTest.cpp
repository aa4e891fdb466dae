// The win screen and its rewards, the lose screen, the special-weapon offer,
// the replay button, the rating prompt and the settings.
#include <optional>

#include "ScreensFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/DataLevel.h"
#include "game/ui/PopupRateGame.h"
#include "game/ui/ReplayButton.h"
#include "game/ui/TutorialHand.h"
#include "game/ui/WaitingCanvas.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopReviewService.h"
#include "platform/store/InAppReview.h"
#include "platform/store/StoreLink.h"

namespace uitest {
namespace {

using game::LevelResult;
using game::PlayerDataManager;

class WinScreen : public ScreensFixture {
 protected:
  game::UiWin* win() { return ui->UiWin.get(); }
  game::PopupRewardEndGame* popup() { return ui->PopupRewardEndGame.get(); }
  // Puts the multiplier handle on segment `i` (0..4) and holds it there.
  void HandleOn(int i) {
    // A running bar would move the handle away from the position set next.
    win()->forceBar->StopRunning();
    // Segments are 120 wide on a bar from 0 to 600, and this picks their centres: segment 0 is at
    // 60, segment 2 at 300 and segment 4 at 540. The frame that follows lets the win screen read
    // the new position.
    win()->forceBar->handle->anchoredPosition.x = 60.f + 120.f * static_cast<float>(i);
    Frames(1);
  }
  // Wins the loaded level, takes the plain coins, waits for the next level.
  void WinAndCollect() {
    PlayTo(LevelResult::Win);
    if (popup()->IsShow()) Click(popup()->btnClose.get());
    Click(win()->btnCollectGold.get());
    Seconds(0.6f);
    WaitForLevel();
  }
};

TEST_F(WinScreen, CollectPaysTheCoinsOnceAsksForTheInterstitialAndLoadsTheNextLevel) {
  const int before = PlayerDataManager::GetGold();
  PlayTo(LevelResult::Win);
  ASSERT_TRUE(win()->IsShow());
  EXPECT_EQ(win()->txtCoin->text, "COLLECT 500");
  Tap(win()->btnCollectGold.get());
  // The first tap has already paid and disabled the button, so the balance may rise by 500 but not
  // by 1000.
  Click(win()->btnCollectGold.get());  // a double tap
  EXPECT_EQ(PlayerDataManager::GetGold(), before + 500);
  EXPECT_FALSE(win()->btnCollectGold->interactable);
  Click(win()->btnX3Coin.get());  // too late: the coins are taken
  EXPECT_TRUE(ads->rewardRequests.empty());
  // Collecting does not close the screen at once; the close, the interstitial request and the next
  // level come after a short delay, which 0.6 seconds covers.
  Seconds(0.6f);
  EXPECT_FALSE(win()->IsShow());
  EXPECT_EQ(ads->interstitials, (std::vector<std::string>{"end_game_win"}));
  WaitForLevel();
  EXPECT_EQ(data->GetDataLevel().level, 2);
  EXPECT_TRUE(ui->UiMainLobby->IsShow());
}

TEST_F(WinScreen, MultipliedCollectOnTheMiddleSegmentPaysSixTimesWithoutInterstitial) {
  const int before = PlayerDataManager::GetGold();
  PlayTo(LevelResult::Win);
  // The middle segment multiplies by six, so the level's 500 coins become the 3000 shown on the
  // button and paid later.
  HandleOn(2);
  EXPECT_EQ(win()->txtCoinBonus->text, "+3000");
  Tap(win()->btnX3Coin.get());
  Click(win()->btnX3Coin.get());  // a double tap asks once
  ASSERT_EQ(ads->rewardRequests, (std::vector<std::string>{"video_x3_gold_end_game"}));
  ads->Pay(2);  // and a reward delivered twice pays once
  // The plain collect must be dead once the video has paid, otherwise the balance would end at
  // 3500.
  Click(win()->btnCollectGold.get());
  EXPECT_EQ(PlayerDataManager::GetGold(), before + 3000);
  EXPECT_FALSE(win()->btnX3Coin->gameObject()->activeSelf());
  Seconds(0.6f);
  EXPECT_TRUE(ads->interstitials.empty());
  EXPECT_FALSE(win()->IsShow());
}

TEST_F(WinScreen, TheMultiplierFollowsTheHandle) {
  PlayTo(LevelResult::Win);
  // The factors mirror around the middle, so a handle swinging either way meets the same values.
  const int expected[5] = {2, 3, 6, 3, 2};
  for (int i = 0; i < 5; ++i) {
    HandleOn(i);
    EXPECT_EQ(win()->ratioBonus, expected[i]) << "segment " << i;
  }
  // Dividing 600 by the segment width gives 5, one past the last index, so the right edge has to
  // count as part of segment 4 and yield its factor of 2.
  win()->forceBar->handle->anchoredPosition.x = 600.f;  // the right end
  EXPECT_EQ(win()->forceBar->GetValue(), 2);
}

TEST_F(WinScreen, AnUnservedVideoLeavesThePlainCollect) {
  // Set before the click, since the screen acts on the ad service's answer when the video is
  // requested. A refusal must leave the player on the win screen with the plain coins still
  // collectable.
  ads->answer = game::RewardAdStatus::NoInternet;
  PlayTo(LevelResult::Win);
  Click(win()->btnX3Coin.get());
  EXPECT_EQ(DialogText(), "No Internet!");
  EXPECT_TRUE(win()->btnCollectGold->interactable);
  EXPECT_TRUE(win()->IsShow());
}

TEST_F(WinScreen, FirstThreeWinsFillTheRewardThenOfferIt) {
  // Taken as a copy, so the comparisons below do not depend on the table or on which reward is
  // current later.
  const game::RewardEndGame first = tables.DataRewardEndGame.Datas[0];
  PlayTo(LevelResult::Win);
  // Progress runs to six, and the first win already puts it at 4. The second win makes it 5, and
  // the third completes it, which resets the count to 0 and opens the offer.
  EXPECT_EQ(PlayerDataManager::GetProcessReceiveRewardEndGame(), 4);
  // Gives the progress bar time to finish filling. The fill is 4/6, about 0.667, and the text cuts
  // it to 66% instead of rounding up to 67%.
  Seconds(1.1f);
  EXPECT_EQ(win()->txtProcessReward->text, "66%");
  EXPECT_NEAR(win()->imgProcessReward->fillAmount(), 4.f / 6.f, 1e-4f);
  Click(win()->btnCollectGold.get());
  Seconds(0.6f);
  WaitForLevel();

  PlayTo(LevelResult::Win);
  EXPECT_EQ(PlayerDataManager::GetProcessReceiveRewardEndGame(), 5);
  Click(win()->btnCollectGold.get());
  Seconds(0.6f);
  WaitForLevel();
  EXPECT_EQ(PlayerDataManager::GetIdItem(first.Type), first.Id) << "the lobby lends the coming skin";

  PlayTo(LevelResult::Win);
  EXPECT_EQ(PlayerDataManager::GetProcessReceiveRewardEndGame(), 0);
  ASSERT_TRUE(popup()->IsShow());
  EXPECT_FALSE(win()->IsShow());
  // Being unlocked and being owned are separate: reaching the offer unlocks the item, while
  // ownership is checked after the video has paid.
  EXPECT_TRUE(PlayerDataManager::GetUnlockItem(first.Type, first.Id));
  Click(popup()->btnVideo.get());
  // Delivers the reward twice. A second grant would push the reward index to 2 and skip an entry.
  ads->Pay(2);
  EXPECT_TRUE(PlayerDataManager::GetHasReward(first.Type, first.Id));
  EXPECT_EQ(PlayerDataManager::GetCurrentIndexRewardEndGame(), 1) << "paid twice, moved on once";
  EXPECT_FALSE(popup()->IsShow());
  EXPECT_TRUE(win()->IsShow()) << "the coins still wait on the win screen";
}

TEST_F(WinScreen, DecliningWithTheRemoteSettingFalseKeepsTheReward) {
  remote.values["next_reward_end_game_user_lose_it"] = "false";
  // One step short of the full six, so the next win opens the offer without playing the earlier
  // ones.
  PlayerDataManager::SetProcessReceiveRewardEndGame(5);
  // The cached item is what the player wore before the trial; declining has to put it back on.
  PlayerDataManager::SetCacheItem(game::TypeEquipment::WEAPON, 0);
  PlayTo(LevelResult::Win);
  ASSERT_TRUE(popup()->IsShow());
  Click(popup()->btnClose.get());
  // The second press lands on an offer already declined and must change neither the index nor the
  // progress.
  Click(popup()->btnClose.get());
  EXPECT_EQ(PlayerDataManager::GetCurrentIndexRewardEndGame(), 0);
  EXPECT_EQ(PlayerDataManager::GetProcessReceiveRewardEndGame(), 0);
  EXPECT_EQ(PlayerDataManager::GetIdItem(game::TypeEquipment::WEAPON), 0) << "the trial is undone";
  EXPECT_TRUE(win()->IsShow());

  // With the setting on, a decline moves to the next reward.
  remote.values["next_reward_end_game_user_lose_it"] = "true";
  Click(win()->btnCollectGold.get());
  Seconds(0.6f);
  WaitForLevel();
  // Fills the progress again so that the same reward, still at index 0, is offered a second time.
  PlayerDataManager::SetProcessReceiveRewardEndGame(5);
  PlayTo(LevelResult::Win);
  ASSERT_TRUE(popup()->IsShow());
  EXPECT_TRUE(popup()->txtCoinReplace->gameObject()->activeSelf()) << "offered again, now already unlocked";
  Click(popup()->btnClose.get());
  EXPECT_EQ(PlayerDataManager::GetCurrentIndexRewardEndGame(), 1);
}

TEST_F(WinScreen, TheRatingPromptComesOnceAfterAnEarlyWin) {
  // Writes through the returned reference, so the level being played itself counts as display
  // level 5, where the prompt is due.
  data->GetDataLevel().displayLevel = 5;
  PlayTo(LevelResult::Win);
  game::PopupRateGame* rate = game::PopupRateGame::Instance();
  ASSERT_NE(rate, nullptr);
  EXPECT_FALSE(rate->gameObject()->activeSelf());
  // The prompt opens after a delay and not with the win itself, so it is still hidden just before
  // this wait. Opening it stores showRate as 1, which later wins check.
  Seconds(0.6f);
  EXPECT_TRUE(rate->gameObject()->activeSelf());
  EXPECT_EQ(eng::PlayerPrefs::GetInt("showRate", 0), 1);
  Click(rate->btnNoThanks.get());
  EXPECT_FALSE(rate->gameObject()->activeSelf());
  Click(win()->btnCollectGold.get());
  Seconds(0.6f);
  WaitForLevel();
  PlayTo(LevelResult::Win);
  // Longer than the 0.6 seconds in which the first prompt appeared, so a second one would have had
  // time to show.
  Seconds(1.f);
  EXPECT_FALSE(rate->gameObject()->activeSelf()) << "never again";
}

TEST_F(WinScreen, ARewardWinPutsThePromptOff) {
  data->GetDataLevel().displayLevel = 5;
  // Makes this win open the reward offer, which takes the place of the prompt. Since showRate
  // stays 0, the single showing is not used up and remains for a later win.
  PlayerDataManager::SetProcessReceiveRewardEndGame(5);
  PlayTo(LevelResult::Win);
  Seconds(1.f);
  EXPECT_FALSE(game::PopupRateGame::Instance()->gameObject()->activeSelf());
  EXPECT_EQ(eng::PlayerPrefs::GetInt("showRate", 0), 0);
}

class RatePrompt : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    // Starts from a copy of the current services and swaps in the recording review service alone,
    // so the rest of the platform behaves as in the other tests.
    platform::PlatformServices s = platform::Platform::Services();
    s.review = &review;
    installed.emplace(s);
    rate = game::PopupRateGame::Instance();
    rate->Show();
    Frames(1);
  }
  void TearDown() override {
    // The override ends first, so the base fixture is torn down with the earlier services in
    // place.
    installed.reset();
    ScreensFixture::TearDown();
  }
  // Declared before the scoped override that points to it, so it is still alive when the override
  // is destroyed.
  platform::DesktopReviewService review;
  std::optional<platform::ScopedPlatformServices> installed;
  game::PopupRateGame* rate = nullptr;
};

TEST_F(RatePrompt, FewerThanFiveStarsJustClose) {
  // The list counts from zero, so this is the fourth star. Choosing a star swaps the decline
  // button for the confirm button.
  Click(rate->listBtnStar[3].get());
  EXPECT_TRUE(rate->btnConfirm->gameObject()->activeSelf());
  EXPECT_FALSE(rate->btnNoThanks->gameObject()->activeSelf());
  Click(rate->btnConfirm.get());
  Frames(3);
  EXPECT_FALSE(rate->gameObject()->activeSelf());
  EXPECT_EQ(review.requests, 0);
}

TEST_F(RatePrompt, FiveStarsRunTheReviewBehindTheWaitingCover) {
  // Picks three stars and then five; the later choice must win and light every star, which the
  // loop below checks by sprite.
  Click(rate->listBtnStar[2].get());
  Click(rate->listBtnStar[4].get());
  for (auto& img : rate->listImgStar) EXPECT_EQ(img->sprite, rate->listSprStar[1]);
  Click(rate->btnConfirm.get());
  Click(rate->btnConfirm.get());  // one flow however often confirmed
  EXPECT_TRUE(game::WaitingCanvas::Instance()->isShow());
  // The review answers over several frames, not inside the click. The cover therefore shows right
  // after confirming and has to be gone once request and launch have each run once.
  Frames(5);
  EXPECT_EQ(review.requests, 1);
  EXPECT_EQ(review.launches, 1);
  EXPECT_FALSE(game::WaitingCanvas::Instance()->isShow());
  EXPECT_FALSE(rate->gameObject()->activeSelf());
}

TEST_F(RatePrompt, AReviewErrorIsLoggedAndCloses) {
  // The flow has two steps, a request and then a launch. An error in the first must skip the
  // second, which is why launches stays at 0, and still close the prompt.
  review.requestOutcome = platform::ReviewErrorCode::PlayStoreNotFound;
  eng::LogCapture log;
  Click(rate->listBtnStar[4].get());
  Click(rate->btnConfirm.get());
  Frames(4);
  EXPECT_EQ(review.launches, 0);
  EXPECT_EQ(log.CountContaining("PlayStoreNotFound", eng::LogLevel::Error), 1u);
  EXPECT_FALSE(rate->gameObject()->activeSelf());
}

TEST_F(RatePrompt, AFlowThatNeverAnswersClosesWithTheCover) {
  // No callback will arrive, so a timeout has to end the flow. The waits put it between 14 and
  // 15.2 seconds: the prompt is still open at the first check, and prompt and cover are both gone
  // at the second.
  review.neverComplete = true;
  Click(rate->listBtnStar[4].get());
  Click(rate->btnConfirm.get());
  Seconds(14.f);
  EXPECT_TRUE(rate->gameObject()->activeSelf());
  Seconds(1.2f);
  EXPECT_FALSE(game::WaitingCanvas::Instance()->isShow());
  EXPECT_FALSE(rate->gameObject()->activeSelf()) << "nothing is left over the game";
  EXPECT_FALSE(rate->reviewing());
}

class LoseScreen : public ScreensFixture {
 protected:
  game::UiLose* lose() { return ui->UiLose.get(); }
};

TEST_F(LoseScreen, ReviveWithinTheCountdownRevivesOnce) {
  PlayTo(LevelResult::Lose);
  ASSERT_TRUE(lose()->IsShow());
  Seconds(5.f);
  // The ring fills from 0 to 1 over the ten-second offer, so five seconds give about one half; the
  // tolerance of 0.05 allows for half a second of drift.
  EXPECT_NEAR(lose()->imgSkipLevelBg->fillAmount(), 0.5f, 0.05f);
  Tap(lose()->btnSkipLevel.get());
  Click(lose()->btnSkipLevel.get());
  ASSERT_EQ(ads->rewardRequests, (std::vector<std::string>{"video_reward_revive"}));
  // Pays twice for a button pressed twice. One request was made, and the screen closes shortly
  // after as the game enters its revive state.
  ads->Pay(2);
  Seconds(0.3f);
  EXPECT_FALSE(lose()->IsShow());
  EXPECT_EQ(gm->GameStateController()->GetCurrentState(), static_cast<int>(game::GameState::REVIVE));
}

TEST_F(LoseScreen, AfterTenSecondsReviveIsBlocked) {
  PlayTo(LevelResult::Lose);
  // Just past the ten seconds, when the ring is full and the button is hidden.
  Seconds(10.1f);
  EXPECT_FALSE(lose()->btnSkipLevel->gameObject()->activeSelf());
  lose()->OnClickBtnRevive();  // reached anyway: the full ring refuses
  EXPECT_TRUE(ads->rewardRequests.empty());
  // A second opening restarts the offer.
  lose()->Show(true, true);
  // A new opening has to reset both signs of expiry, the hidden button and the full ring, or
  // revive would stay refused.
  EXPECT_TRUE(lose()->btnSkipLevel->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(lose()->imgSkipLevelBg->fillAmount(), 0.f);
}

TEST_F(LoseScreen, RetryReplaysTheSameLevel) {
  PlayTo(LevelResult::Lose);
  // Unlike collecting a win, retry closes the screen and asks for the interstitial at once, with
  // no wait between the tap and the checks.
  Tap(lose()->btnRetry.get());
  EXPECT_FALSE(lose()->IsShow());
  EXPECT_EQ(ads->interstitials, (std::vector<std::string>{"end_game_lose"}));
  WaitForLevel();
  EXPECT_EQ(data->GetDataLevel().level, 1);
}

class SpecialWeapon : public ScreensFixture {
 protected:
  game::DestroyGunRewardPopup* offer() { return ui->DestroyGunRewardPopup.get(); }
  void ReachLevel(int level) {
    // Changes the level through the returned reference, then hands it back to be set as the
    // current data before the load picks it up.
    data->GetDataLevel().level = level;
    data->SetDataLevel(data->GetDataLevel());
    gm->LoadLevel();
    Frames(1);
    WaitForLevel();
  }
};

TEST_F(SpecialWeapon, TheFirstLoanPicksAnotherPositionThanZeroThenZero) {
  for (int seed = 1; seed <= 6; ++seed) {
    // Repeats the draw with six seeds, so the rule does not rest on one lucky number.
    eng::Random::InitState(static_cast<uint64_t>(seed));
    PlayerDataManager::SetRandomIndex(0);
    // With the stored position at 0, the first call must move to 1 or 2. The second call then
    // returns to 0 and lends the gun of the list's first entry, whatever the draw was.
    offer()->Init();
    const int first = PlayerDataManager::GetRandomIndex();
    EXPECT_TRUE(first == 1 || first == 2) << first;
    offer()->Init();
    EXPECT_EQ(PlayerDataManager::GetRandomIndex(), 0);
    EXPECT_EQ(PlayerDataManager::GetCurrentGun(), tables.DataGunItemReward.DestroyGunItemList[0].GunTypeName);
  }
}

TEST_F(SpecialWeapon, ALossAtTheWeaponLevelOpensNoOffer) {
  ReachLevel(6);
  EXPECT_NE(PlayerDataManager::GetCurrentGun(), game::GunTypeName::Normal) << "the weapon is lent";
  EXPECT_EQ(PlayerDataManager::GetDestroyBulletAmount(), 3);
  PlayTo(LevelResult::Lose);
  EXPECT_FALSE(offer()->IsShow());
  // The threshold stays at 6 after a loss, so this level remains the weapon level. A win followed
  // by a decline moves it on to 12, as the next test shows.
  EXPECT_EQ(PlayerDataManager::GetDestroyGunRewardCount(), 6);
}

TEST_F(SpecialWeapon, WinningOffersTheWeaponAndDecliningReturnsToTheRifle) {
  ReachLevel(6);
  PlayTo(LevelResult::Win);
  ASSERT_TRUE(offer()->IsShow());
  // The offer comes in front of the win screen, which opens after the player has answered.
  EXPECT_FALSE(ui->UiWin->IsShow());
  Click(offer()->noThanksBtn.get());
  EXPECT_EQ(PlayerDataManager::GetCurrentGun(), game::GunTypeName::Normal);
  // Declining takes back the three lent shots together with the gun.
  EXPECT_EQ(PlayerDataManager::GetDestroyBulletAmount(), 0);
  EXPECT_FALSE(offer()->IsShow());
  EXPECT_TRUE(ui->UiWin->IsShow());
  EXPECT_TRUE(PlayerDataManager::GetHasDestroyButtonShow());
  EXPECT_EQ(PlayerDataManager::GetDestroyGunRewardCount(), 12);
}

TEST_F(SpecialWeapon, KeepingByVideoAddsThreeShotsOnce) {
  ReachLevel(6);
  const game::GunTypeName lent = PlayerDataManager::GetCurrentGun();
  PlayTo(LevelResult::Win);
  Click(offer()->receiveBtn.get());
  Click(offer()->receiveBtn.get());
  // Three shots are already lent and the video adds three more, making 6. Granting both deliveries
  // would give 9.
  ads->Pay(2);
  EXPECT_EQ(PlayerDataManager::GetCurrentGun(), lent);
  EXPECT_EQ(PlayerDataManager::GetDestroyBulletAmount(), 6);
  EXPECT_TRUE(ui->UiWin->IsShow());
}

TEST_F(SpecialWeapon, AButtonPressInPlayAsksOnlyWhileAShotCanBeAimed) {
  game::DestroyGunButton* cannon = top->DestroyGunButtonList[0].get();
  eng::ui::PointerEventData e;
  gm->StartCurrentLevel();
  // While the player cannot act, a press must not start a video, because the weapon could not be
  // used at that moment.
  player->IsInteractive = false;  // reloading
  cannon->OnPointerDown(e);
  EXPECT_TRUE(ads->rewardRequests.empty());
  player->IsInteractive = true;  // a shot can be aimed
  cannon->OnPointerDown(e);
  EXPECT_EQ(ads->rewardRequests, (std::vector<std::string>{"video_destroygun_reward"}));
  // Paying switches to the cannon with three shots and shows its cartridge display, while the
  // other weapon's button disappears.
  ads->Pay();
  EXPECT_EQ(PlayerDataManager::GetCurrentGun(), game::GunTypeName::Cannon);
  EXPECT_EQ(PlayerDataManager::GetDestroyBulletAmount(), 3);
  EXPECT_TRUE(cannon->destroyCartridgeUI->activeSelf());
  EXPECT_FALSE(top->DestroyGunButtonList[1]->gameObject()->activeSelf()) << "only the cannon's button stays";
}

class Replay : public ScreensFixture {};

TEST_F(Replay, TwoReplaysWithinTenSecondsAskForOneInterstitial) {
  auto* button = top->ReplayBtn->GetComponent<game::ReplayButton>();
  ASSERT_NE(button, nullptr);
  gm->StartCurrentLevel();
  ASSERT_TRUE(top->ReplayBtn->activeSelf());
  eng::ui::PointerEventData e;
  button->OnPointerDown(e);
  WaitForLevel();
  // Keeps the second replay inside the ten-second wait that began with the first, so the request
  // list still holds one entry afterwards.
  Seconds(4.f);
  gm->StartCurrentLevel();
  button->OnPointerDown(e);
  WaitForLevel();
  EXPECT_EQ(ads->interstitials, (std::vector<std::string>{"replay"}));
  EXPECT_EQ(data->GetDataLevel().level, 1);
  // The lobby hid the button while its ten-second wait ran, which abandons
  // the wait: later replays of this run ask for no interstitial.
  Seconds(7.f);
  gm->StartCurrentLevel();
  button->OnPointerDown(e);
  EXPECT_EQ(ads->interstitials.size(), 1u);
  EXPECT_FALSE(button->_isShow);
}

TEST_F(Replay, TheTutorialHandRunsEachTimeItIsShownAndEndsHidden) {
  auto* hand = ui->ObjTutHand->GetComponent<game::TutorialHand>();
  // The second pass catches state left by the first: a position, alpha or hidden flag that is not
  // reset on activation would fail here.
  for (int run = 0; run < 2; ++run) {
    ui->ObjTutHand->SetActive(true);
    // Checks the middle of the animation, with the hand moved to about -157 and the overlay at 0.8
    // alpha. By 2.7 seconds in total both are hidden and the hand is back at 0.
    Seconds(1.5f);
    EXPECT_NEAR(hand->tutIcon->rectTransform()->anchoredPosition.x, -157.f, 1.f);
    EXPECT_NEAR(hand->overlayImg->alpha(), 0.8f, 1e-3f);
    Seconds(1.2f);
    EXPECT_FALSE(hand->tutIcon->gameObject()->activeSelf());
    EXPECT_FALSE(hand->overlayImg->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(hand->tutIcon->rectTransform()->anchoredPosition.x, 0.f);
    ui->ObjTutHand->SetActive(false);
  }
}

class Settings : public ScreensFixture {};

class RecordingOpener : public platform::IUrlOpener {
 public:
  // Keeps the addresses in call order and reports success, so nothing is really opened during the
  // test.
  std::vector<std::string> opened;
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

TEST_F(Settings, TogglesAreStoredAndOpeningPausesTheGame) {
  game::UISetting* s = ui->UISetting.get();
  EXPECT_TRUE(s->btnMusicOn->activeSelf()) << "nothing stored reads as on";
  EXPECT_TRUE(s->btnSoundOn->activeSelf());
  EXPECT_TRUE(s->vibrateOnBtn->activeSelf());
  Tap(top->btnSetting->GetComponent<eng::ui::Button>());  // the lobby's top bar
  ASSERT_TRUE(s->IsShow());
  // Opening the settings stops game time, and closing them must bring the scale back to 1.
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  Tap(s->btnMusic.get());
  Tap(s->vibrateBtn.get());
  EXPECT_FALSE(PlayerDataManager::GetMusicSetting());
  EXPECT_FALSE(PlayerDataManager::GetVibrationSetting());
  EXPECT_TRUE(PlayerDataManager::GetSoundSetting());
  EXPECT_TRUE(s->btnMusicOff->activeSelf());
  EXPECT_FALSE(s->btnMusicOn->activeSelf());
  EXPECT_TRUE(sound->bgMusic->mute());
  EXPECT_EQ(sound->bgMusic->volume(), 0.f);
  // Music and effects are switched separately, so turning the music off must leave the effects
  // source unmuted.
  EXPECT_FALSE(sound->fxSound->mute());
  Tap(s->btnSound.get());
  EXPECT_TRUE(sound->fxSound->mute()) << "applied to the effects at once";
  Tap(s->btnSound.get());
  EXPECT_FALSE(sound->fxSound->mute());
  EXPECT_EQ(sound->fxSound->volume(), 1.f);
  Tap(s->backBtn.get());
  EXPECT_FALSE(s->IsShow());
  EXPECT_EQ(eng::Time::timeScale(), 1.f);

  // Opened during play, it stops the countdown until it closes.
  gm->StartCurrentLevel();
  // Remembers the countdown text as shown. Three seconds with the settings open must leave it
  // unchanged, and 1.1 seconds after closing are enough for it to lose a second.
  const std::string clock = top->InfoText(0);
  s->Open();
  Seconds(3.f);
  EXPECT_EQ(top->InfoText(0), clock);
  s->Close();
  Seconds(1.1f);
  EXPECT_NE(top->InfoText(0), clock);
}

TEST_F(Settings, RateOpensTheStorePageOfTheApplication) {
  RecordingOpener opener;
  platform::PlatformServices s = platform::Platform::Services();
  s.urlOpener = &opener;
  {
    // The override lasts for this block. The opener is declared outside it, so it outlives the
    // services that point to it and its list can be read afterwards.
    platform::ScopedPlatformServices installed(s);
    // The page address is built from this identifier when Rate is called, so it has to be set
    // first.
    ui->UISetting->applicationId = "com.example.game";
    ui->UISetting->Rate();
  }
  EXPECT_EQ(opener.opened,
            (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.game"}));
}

}  // namespace
}  // namespace uitest
