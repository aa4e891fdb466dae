// The lobby's upgrades and key slots, and the top bar's coin count.
#include "ScreensFixture.h"
#include "game/data/Profile.h"
#include "game/ui/CoinFly.h"
#include "game/ui/UiSprites.h"

namespace uitest {
namespace {

using game::PlayerDataManager;

// These tests drive the lobby and the top bar of the built interface, then compare what the
// screens show with what PlayerDataManager stores. Gold, keys and guns are often written straight
// to the store, so a test then calls Init, SetLayoutKey or ShowDestroyButton to have the screen
// drawn from the new values. Gains that should be animated go through the game controller's
// profile instead. Waits are counted in simulated frames of 1/60 s, so the top bar checks depend
// on how long its animations run.
class Lobby : public ScreensFixture {
 protected:
  game::UiMainLobby* lobby() { return ui->UiMainLobby.get(); }
};

TEST_F(Lobby, IsShownOverTheLoadedLevelAndPlayStartsIt) {
  ASSERT_TRUE(lobby()->IsShow());
  EXPECT_EQ(lobby()->txtCurentLevel->text, "LEVEL 1");
  Tap(lobby()->BtnPlay());
  EXPECT_EQ(gm->GameStateController()->GetCurrentState(), static_cast<int>(game::GameState::IN_GAME));
  EXPECT_FALSE(lobby()->IsShow());
  // Reads the button's own flag, so hiding the lobby around it would not be enough to pass.
  EXPECT_FALSE(lobby()->BtnPlay()->gameObject()->activeSelf()) << "play waits for the next level";
}

TEST_F(Lobby, CoinsEqualToThePriceBuyTheUpgradeOnceAndShowTheVideoBadge) {
  PlayerDataManager::SetGold(50);
  lobby()->Init();
  EXPECT_FALSE(lobby()->damageVideoImg->gameObject()->activeSelf());
  EXPECT_EQ(lobby()->btnDamageUp->GetComponent<eng::ui::Image>()->sprite, game::ui::UiSprites::Get("upgrade_on"));

  Tap(lobby()->btnDamageUp.get());
  // Click invokes the handler directly, one frame after Tap. By then the gold is gone and the
  // button offers the video, so an unguarded second press would show up in rewardRequests.
  Click(lobby()->btnDamageUp.get());  // the second tap of a double tap
  EXPECT_EQ(PlayerDataManager::GetGold(), 0);
  EXPECT_EQ(PlayerDataManager::GetDamageUpLevel(), 1);
  // Buying with coins raises the price from 50 to 100.
  EXPECT_EQ(PlayerDataManager::GetDamageCoin(), 100);
  EXPECT_EQ(lobby()->txtLevelDamageUp->text, "Lv. 1");
  EXPECT_TRUE(lobby()->damageVideoImg->gameObject()->activeSelf());
  EXPECT_FALSE(lobby()->txtCoinDamageUp->gameObject()->activeSelf());
  EXPECT_TRUE(ads->rewardRequests.empty()) << "the double tap asked for no video";
}

TEST_F(Lobby, TheProfitUpgradeAlsoRaisesTheOfflineGift) {
  PlayerDataManager::SetGold(120);
  Click(lobby()->btnProfitUp.get());
  // 120 coins less the price of 50.
  EXPECT_EQ(PlayerDataManager::GetGold(), 70);
  EXPECT_EQ(PlayerDataManager::GetGoldOffline(), 100);
  EXPECT_EQ(PlayerDataManager::GetProfitRewardLevel(), 1);
  EXPECT_TRUE(lobby()->profitVideoImg->gameObject()->activeSelf()) << "70 coins do not pay the new price of 100";
}

TEST_F(Lobby, AnUpgradeTooDearGoesToTheVideoWhichRaisesTheLevelOnlyOnce) {
  PlayerDataManager::SetGold(10);
  lobby()->Init();
  EXPECT_TRUE(lobby()->damageVideoImg->gameObject()->activeSelf());
  Click(lobby()->btnDamageUp.get());
  // Spaces the presses out so that the second is not dropped as a double tap.
  Seconds(1.f);
  Click(lobby()->btnDamageUp.get());  // asked again before the first video paid
  ASSERT_EQ(ads->rewardRequests, (std::vector<std::string>{"video_lobby_reward", "video_lobby_reward"}));
  // Keeps only the first of the two waiting callbacks, so any level gained comes from that one
  // request, paid twice.
  ads->pending.resize(1);
  ads->Pay(2);  // a service that calls back twice
  EXPECT_EQ(PlayerDataManager::GetDamageUpLevel(), 1);
  EXPECT_EQ(PlayerDataManager::GetDamageCoin(), 50) << "the video keeps the price";
  EXPECT_EQ(PlayerDataManager::GetGold(), 10);
}

TEST_F(Lobby, AnUnservedVideoSaysWhyAndGrantsNothing) {
  PlayerDataManager::SetGold(0);
  struct Case {
    game::RewardAdStatus answer;
    const char* message;
  };
  for (Case c : {Case{game::RewardAdStatus::NoVideoNoInterstitialReward, "No Video!"},
                 Case{game::RewardAdStatus::NoInternet, "No Internet!"}}) {
    // For both of these answers FakeAds stores no callback, so nothing is left that could pay
    // later.
    ads->answer = c.answer;
    Click(lobby()->btnProfitUp.get());
    EXPECT_EQ(DialogText(), c.message);
    EXPECT_EQ(PlayerDataManager::GetProfitRewardLevel(), 0);
    Seconds(1.f);
  }
}

TEST_F(Lobby, KeySlotsShowAtMostThreeCollectedKeys) {
  const auto full = game::ui::UiSprites::Get("icon_key_collected");
  for (auto [keys, lit] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{5, 3}}) {
    PlayerDataManager::SetKey(keys);
    lobby()->SetLayoutKey();
    int n = 0;
    // Each match adds one; 5 stored keys still light 3 slots.
    for (auto& img : lobby()->listImgKeys) n += img->sprite == full;
    EXPECT_EQ(n, lit) << keys << " keys";
  }
}

class TopBar : public ScreensFixture {};

TEST_F(TopBar, AGainFliesCoinsToTheCounterWhichRisesAsTheyLand) {
  const int start = PlayerDataManager::GetGold();
  EXPECT_EQ(top->txtGold->text, std::to_string(start));
  gm->GetProfile()->AddGold(300);
  // A tenth of a second: the flight has begun but no coin has reached the counter.
  Frames(6);
  EXPECT_TRUE(top->coinFly->flying());
  EXPECT_EQ(top->tmpCoin, start) << "none landed yet";
  Seconds(0.8f);  // the first few have landed
  const int shown = top->tmpCoin;
  EXPECT_GT(shown, start);
  // Both bounds are strict, so 0.8 s must fall between the first and the last landing; a change to
  // the flight's timing can break this.
  EXPECT_LT(shown, start + 300);
  EXPECT_EQ(top->txtGold->text, std::to_string(shown));
  // A second gain lands the first flight at once and flies its own.
  gm->GetProfile()->AddGold(200);
  Frames(1);
  // The first 300 are counted in full after one frame, while none of the new 200 are.
  EXPECT_EQ(top->tmpCoin, start + 300);
  EXPECT_TRUE(top->coinFly->flying());
  Seconds(2.f);
  EXPECT_EQ(top->txtGold->text, std::to_string(start + 500));
  EXPECT_FALSE(top->coinFly->flying());
}

TEST_F(TopBar, CoinsSpentByAStoreWriteWaitForTheNextGain) {
  const int start = PlayerDataManager::GetGold();
  PlayerDataManager::SetGold(start - 40);
  Frames(2);
  EXPECT_EQ(top->txtGold->text, std::to_string(start));
  gm->GetProfile()->AddGold(10);
  Seconds(0.5f);
  // The counter catches up with the stored total instead of adding 10 to its old text: start - 40
  // + 10.
  EXPECT_EQ(top->txtGold->text, std::to_string(start - 30));
}

TEST_F(TopBar, AWonKeySlidesTheKeysDownAndBackAndLightsASlot) {
  const auto full = game::ui::UiSprites::Get("icon_key_collected");
  gm->GetProfile()->AddKey(2);  // two at once: no event, no slide
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(top->objKey->anchoredPosition.y, 135.f);
  // Two keys are stored by now, yet the slots keep their old pictures until a slide is triggered.
  EXPECT_NE(top->listImgKeys[0]->sprite, full);
  gm->GetProfile()->AddKey(1);
  Seconds(1.1f);
  EXPECT_NEAR(top->objKey->anchoredPosition.y, -50.f, 1.f);
  // 2 + 1 keys make three, which lights the last slot.
  EXPECT_EQ(top->listImgKeys[2]->sprite, full);
  // 3.2 s after the key was won, the row is back at its resting height of 135.
  Seconds(2.1f);
  EXPECT_NEAR(top->objKey->anchoredPosition.y, 135.f, 1.f);
}

TEST_F(TopBar, SpecialWeaponRowFollowsTheCurrentWeapon) {
  auto shown = [&] {
    std::vector<bool> on;
    for (int i = 0; i < 3; ++i) on.push_back(top->destroyButtons->transform().GetChild(i)->gameObject()->activeSelf());
    return on;
  };
  PlayerDataManager::SetCurrentGun(game::GunTypeName::Normal);
  top->ShowDestroyButton(true);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
  PlayerDataManager::SetCurrentGun(game::GunTypeName::Bazooka);
  PlayerDataManager::SetDestroyBulletAmount(1);
  // Called after both writes, so that the row is drawn for the new gun and bullet count.
  top->ShowDestroyButton(true);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  // Index 2 matches the third child checked above, so the list and the children must keep the same
  // order.
  game::DestroyGunButton* bazooka = top->DestroyGunButtonList[2].get();
  EXPECT_TRUE(bazooka->destroyCartridgeUI->activeSelf());
  EXPECT_FALSE(bazooka->destroyGunButtonImg->gameObject()->activeSelf());
  // One bullet left: the first two slots are spent.
  auto loaded = [&](int slot) {
    // The first child of a cartridge slot is the part switched off when its bullet is spent.
    return bazooka->destroyCartridgeItemsUI[static_cast<size_t>(slot)]
        ->transform()
        .GetChild(0)
        ->gameObject()
        ->activeSelf();
  };
  EXPECT_FALSE(loaded(0));
  EXPECT_FALSE(loaded(1));
  EXPECT_TRUE(loaded(2));
}

TEST_F(TopBar, TheWarningShowsTheMonsterIconAtItsAlpha) {
  top->SetWarningIcon(static_cast<int>(game::TypeEnemyIcon::Titan));
  // The icon must stay the popup's first child, since it is found by position.
  auto* icon = top->WarningPopup->transform().GetChild(0)->gameObject()->GetComponent<eng::ui::Image>();
  EXPECT_EQ(icon->sprite, game::ui::UiSprites::Get("icon_enemy_titan"));
  top->SetWarningAlpha(0.9f);
  EXPECT_FLOAT_EQ(icon->color.a, 0.9f);
}

}  // namespace
}  // namespace uitest
