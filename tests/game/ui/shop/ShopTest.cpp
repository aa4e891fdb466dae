// The skins shop over the running game controller: tabs, pages and dots,
// the item states and their action, videos, the preview and closing.
#include <gtest/gtest.h>

#include "../ScreensFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/ui/UiSprites.h"
#include "game/ui/shop/ShopCharacter.h"

namespace uitest {
namespace {

using game::ItemSkinShop;
using game::PlayerDataManager;
using game::TypeButtonBehavior;
using game::TypeEquipment;

class Shop : public ScreensFixture {
 protected:
  void SetUp() override {
    // The base comes first: the prefab storage and the interface used below exist only once it has
    // run.
    ScreensFixture::SetUp();
    // Display templates: a plain renderer each, as the content's models have.
    game::PrefabStorage* storage = game::PrefabStorage::Instance();
    // The position in each list serves as the skin's id, so a displayed model's name tells which
    // skin was chosen: W0 is weapon skin 0, B2 is bullet skin 2.
    for (int i = 0; i < 10; ++i) {
      storage->Weapons.push_back(Model("W" + std::to_string(i)));
      storage->Bullets.push_back(Model("B" + std::to_string(i)));
    }
    // The default is the same template as skin 0, which is why a fallback to the default also
    // shows up as W0.
    storage->DefaultWeapon = storage->Weapons[0];
    storage->DefaultBullet = storage->Bullets[0];
    shop = ui->ShopCharater.get();
    preview = shop->SkinCharacterController();
  }
  static eng::GameObject* Model(const std::string& name) {
    eng::GameObject* t = eng::NewTemplate(name);
    t->AddComponent<eng::MeshFilter>(eng::meshes::UnitBox());
    t->AddComponent<eng::MeshRenderer>(std::make_shared<eng::Material>("Standard"));
    return t;
  }
  // Tab 0 holds the weapons and tab 1 the bullets. Cards are looked up on each use, because
  // opening the shop rebuilds its contents and a kept pointer could outlive its card.
  ItemSkinShop* Item(int tab, int i) { return shop->listContents[tab]->Items()[i]; }
  // The four action buttons are shared by the cards: the first weapon card leads to the same
  // buttons that act on a viewed bullet.
  eng::ui::Button* Action(TypeButtonBehavior b) { return Item(0, 0)->listBtnBehavior[static_cast<size_t>(b)].get(); }
  // The one action button on show, or -1.
  int ShownAction() {
    // A second active button turns the result into 99, which matches no action, so a test for one
    // action also fails when two are on show.
    int shown = -1;
    for (int i = 0; i < 4; ++i)
      if (Action(static_cast<TypeButtonBehavior>(i))->gameObject()->activeSelf()) shown = shown < 0 ? i : 99;
    return shown;
  }
  // Counts only the active dots. The length of the result is therefore the number of pages, and
  // the true entry marks the page on show.
  std::vector<bool> Dots() {
    std::vector<bool> on;
    for (auto& d : shop->listObjTabBottom)
      if (d->gameObject()->activeSelf()) on.push_back(d->imgIcon->sprite == game::ui::UiSprites::Get("dot_on"));
    return on;
  }
  void Open() {
    // Goes through the lobby's own button handler, as a player would, and gives the interface one
    // frame to settle.
    ui->UiMainLobby->OnClickShopSkin();
    Frames(1);
  }
  game::ShopCharacter* shop = nullptr;
  game::SkinCharacterController* preview = nullptr;
};

TEST_F(Shop, OpensOnTheRiflesTabWithTheEquippedSkinsAndItsPageDots) {
  // Set before the shop opens, because opening is what reads the equipped skins into the preview.
  PlayerDataManager::SetIdItem(TypeEquipment::BULLET, 2);
  PlayerDataManager::SetUnlockItem(TypeEquipment::BULLET, 2);
  Open();
  ASSERT_TRUE(shop->IsShow());
  EXPECT_TRUE(ui->UiMainLobby->IsShow()) << "the lobby stays open beneath";
  EXPECT_TRUE(shop->listContents[0]->gameObject()->activeSelf());
  EXPECT_FALSE(shop->listContents[1]->gameObject()->activeSelf());
  EXPECT_EQ(Dots(), (std::vector<bool>{true, false}));
  EXPECT_EQ(shop->coinTxt->text, std::to_string(PlayerDataManager::GetGold()));
  // Both models are built on opening, but only the one belonging to the tab on show is active, as
  // the checks after this one tell.
  ASSERT_TRUE(preview->WeaponDisplayItem && preview->BulletDisplayItem);
  EXPECT_EQ(preview->WeaponDisplayItem->name, "W0");
  EXPECT_EQ(preview->BulletDisplayItem->name, "B2");
  EXPECT_TRUE(preview->WeaponDisplayItem->activeSelf());
  EXPECT_FALSE(preview->BulletDisplayItem->activeSelf());
  EXPECT_TRUE(Item(0, 0)->tickIcon->gameObject()->activeSelf());
  EXPECT_FALSE(Item(0, 0)->lockImg->gameObject()->activeSelf());
  EXPECT_TRUE(Item(0, 1)->lockImg->gameObject()->activeSelf());
  EXPECT_EQ(Item(0, 1)->icon->color, eng::gfx::Color(0.f, 0.f, 0.f, 1.f));
  // Coins buy no skin: no card shows a price, locked or owned.
  for (int id : {0, 1, 2})
    EXPECT_FALSE(Item(0, id)->txtCoin->transform()->parent()->gameObject()->activeSelf()) << "skin " << id;
}

// A locked skin names the level whose win brings it through the reward bar:
// the bar's current reward after its remaining wins, each later one after
// its own six.
TEST_F(Shop, ALockedSkinNamesTheLevelThatReallyBringsIt) {
  Open();
  struct Case {
    int family, id;
    const char* text;
  };
  for (const Case& c :
       {Case{0, 1, "PASS LV 3 TO UNLOCK"}, Case{1, 1, "PASS LV 9 TO UNLOCK"}, Case{0, 2, "PASS LV 15 TO UNLOCK"}}) {
    // Viewing the card is what writes its unlock text, so the text is read only after the click.
    Item(c.family, c.id)->OnClickBtnView();
    EXPECT_EQ(Item(c.family, c.id)->txtUnlock->text, c.text) << c.family << "/" << c.id;
  }
  // Two levels on, one win into the second reward.
  data->GetDataLevel().displayLevel = 5;
  // Index 1 is the table's second reward and the 1 below is one win of its six. Five wins remain
  // and level 5 itself gives the first of them, so the bullet comes with level 9 and the next
  // weapon six wins later, with level 15.
  PlayerDataManager::SetCurrentIndexRewardEndGame(1);
  PlayerDataManager::SetProcessReceiveRewardEndGame(1);
  Item(0, 2)->OnClickBtnView();
  EXPECT_EQ(Item(0, 2)->txtUnlock->text, "PASS LV 15 TO UNLOCK") << "5 wins for the bullet, then 6";
  // A reward already passed comes round again after the rest of the table.
  const int n = static_cast<int>(tables.DataRewardEndGame.Datas.size());
  // Weapon 1 is the first reward, just passed. From level 5 it takes 5 wins for the current
  // reward, 6 for each of the n - 2 after it and 6 for itself; the -1 is there because level 5's
  // own win counts. With ten rewards that would be level 63.
  EXPECT_EQ(game::ItemSkinShop::LevelToUnlock(tables.DataRewardEndGame, TypeEquipment::WEAPON, 1, 5, 1, 1),
            5 + 5 + 6 * (n - 2) + 6 - 1);
  // A skin the table does not hold gives 0, meaning no level brings it.
  EXPECT_EQ(game::ItemSkinShop::LevelToUnlock(tables.DataRewardEndGame, TypeEquipment::WEAPON, 99, 5, 1, 1), 0);
}

TEST_F(Shop, PagesRedrawTheDotsOnlyOnAChangeAndATabSwitchStartsAgain) {
  Open();
  game::TabEquipmentCharacter* rifles = shop->listContents[0].get();
  rifles->scrollViewController->GoToPage(1, false);
  EXPECT_EQ(rifles->currentIndex, 1);
  EXPECT_EQ(Dots(), (std::vector<bool>{false, true}));
  // The same page again draws nothing: a dot changed by hand stays.
  shop->listObjTabBottom[0]->Setup(true);
  rifles->scrollViewController->onPageSelected.Invoke(1);
  EXPECT_EQ(Dots(), (std::vector<bool>{true, true}));

  shop->listTabsTop[1]->OnClickBtnTab();
  game::TabEquipmentCharacter* bullets = shop->listContents[1].get();
  EXPECT_TRUE(bullets->gameObject()->activeSelf());
  EXPECT_FALSE(rifles->gameObject()->activeSelf());
  // The new tab is scrolled back to its start, so the first dot is right for what is on show.
  EXPECT_EQ(bullets->rectTransParent->anchoredPosition, glm::vec2(0.f));
  EXPECT_EQ(Dots(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(preview->WeaponDisplayItem->activeSelf());
  EXPECT_TRUE(preview->BulletDisplayItem->activeSelf());
  // Opening again (shown already) rebuilds and returns to the rifles.
  ui->OpenShopCharacter();
  EXPECT_TRUE(rifles->gameObject()->activeSelf());
}

// Unlocked and owned are separate facts. A skin that is only unlocked offers Receive, an owned one
// Use, and the one in use Using. Skin 0 is owned from the start but offers Use here, since skin 4
// is equipped.
TEST_F(Shop, EachItemStateOffersItsAction) {
  using B = TypeButtonBehavior;
  PlayerDataManager::SetUnlockItem(TypeEquipment::WEAPON, 2);  // unlocked, not owned
  PlayerDataManager::SetUnlockItem(TypeEquipment::WEAPON, 3);
  PlayerDataManager::SetHasReward(TypeEquipment::WEAPON, 3);  // owned
  PlayerDataManager::SetUnlockItem(TypeEquipment::WEAPON, 4);
  PlayerDataManager::SetHasReward(TypeEquipment::WEAPON, 4);
  PlayerDataManager::SetIdItem(TypeEquipment::WEAPON, 4);  // in use
  Open();
  struct Case {
    int id;
    B shown;
  } cases[] = {{0, B::Use}, {1, B::UnlockText}, {2, B::Receive}, {3, B::Use}, {4, B::Using}};
  for (const Case& c : cases) {
    Item(0, c.id)->OnClickBtnView();
    EXPECT_EQ(ShownAction(), static_cast<int>(c.shown)) << "skin " << c.id;
    // Locked cards have a selection frame of their own, bgLockSelect, so bgSelect must stay off
    // for them.
    EXPECT_EQ(Item(0, c.id)->bgSelect->gameObject()->activeSelf(), c.shown != B::UnlockText) << "skin " << c.id;
  }
  Item(0, 1)->OnClickBtnView();
  EXPECT_EQ(Item(0, 1)->txtUnlock->text, "PASS LV 3 TO UNLOCK");
  EXPECT_FALSE(Item(0, 4)->bgSelect->gameObject()->activeSelf()) << "viewing one clears the others' frames";
  EXPECT_TRUE(Item(0, 1)->bgLockSelect->gameObject()->activeSelf());

  // A locked skin equipped for a trial stays Locked; the preview is black.
  PlayerDataManager::SetIdItem(TypeEquipment::WEAPON, 7);
  Item(0, 7)->OnClickBtnView();
  EXPECT_EQ(ShownAction(), static_cast<int>(B::UnlockText));
  auto* r = preview->WeaponDisplayItem->GetComponent<eng::MeshRenderer>();
  // The black is set on this renderer's property block. The next model has to come without one, or
  // it would be drawn black too.
  EXPECT_EQ(r->propertyBlock().GetColor("_Color"), eng::gfx::Color(0.f, 0.f, 0.f, 1.f));
  // The reference turns empty when its object is destroyed. No frame runs between the next view
  // and the check, so the old model must go at once.
  eng::Ref<eng::GameObject> locked = preview->WeaponDisplayItem;
  Item(0, 3)->OnClickBtnView();
  EXPECT_FALSE(locked) << "the old model is gone";
  EXPECT_FALSE(preview->WeaponDisplayItem->GetComponent<eng::MeshRenderer>()->HasPropertyBlock());
}

TEST_F(Shop, ReceiveByVideoThenUseEquipsAndClosesRestoringTheSpecialWeapon) {
  PlayerDataManager::SetUnlockItem(TypeEquipment::BULLET, 5);
  // The special weapon's buttons are meant to be showing. Opening the shop hides them and closing
  // it must bring them back from this stored flag.
  PlayerDataManager::SetHasDestroyButtonShow(true);
  Open();
  EXPECT_FALSE(top->destroyButtons->activeSelf());
  shop->listTabsTop[1]->OnClickBtnTab();
  Item(1, 5)->OnClickBtnView();
  Click(Action(TypeButtonBehavior::Receive));
  Click(Action(TypeButtonBehavior::Receive));  // a second tap while the video is on its way
  ASSERT_EQ(ads->rewardRequests, std::vector<std::string>{"video_reward_shop"});
  // The request alone grants nothing; ownership waits for the service's answer.
  EXPECT_FALSE(PlayerDataManager::GetHasReward(TypeEquipment::BULLET, 5));
  ads->Pay(2);
  EXPECT_TRUE(PlayerDataManager::GetHasReward(TypeEquipment::BULLET, 5));
  EXPECT_EQ(ShownAction(), static_cast<int>(TypeButtonBehavior::Use)) << "without a new tap";
  // Stops time on purpose, so that the last check proves closing the shop sets the scale back to
  // 1.
  eng::Time::SetTimeScale(0.f);
  // Use equips the skin and closes the shop within this one click; no frame runs before the
  // checks.
  Click(Action(TypeButtonBehavior::Use));
  EXPECT_EQ(PlayerDataManager::GetIdItem(TypeEquipment::BULLET), 5);
  EXPECT_FALSE(shop->IsShow());
  EXPECT_TRUE(ui->UiMainLobby->IsShow());
  EXPECT_TRUE(top->destroyButtons->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(Shop, BonusCoinsAreExactlyTwoHundredPerGrantedVideo) {
  Open();
  const int gold = PlayerDataManager::GetGold();
  // The answer has to be set before the click, since the request made by the click is what meets
  // it. Both refusals must leave the gold as it was.
  ads->answer = game::RewardAdStatus::NoVideoNoInterstitialReward;
  Click(shop->btnBonusCoin.get());
  EXPECT_EQ(DialogText(), "No Video!");
  Seconds(1);
  ads->answer = game::RewardAdStatus::NoInternet;
  Click(shop->btnBonusCoin.get());
  EXPECT_EQ(DialogText(), "No Internet!");
  EXPECT_EQ(PlayerDataManager::GetGold(), gold);
  Seconds(1);
  ads->answer = game::RewardAdStatus::ShowVideoReward;
  Click(shop->btnBonusCoin.get());
  // Three answers to one request still pay 200, not 600.
  ads->Pay(3);
  EXPECT_EQ(PlayerDataManager::GetGold(), gold + 200);
  EXPECT_EQ(shop->coinTxt->text, std::to_string(gold + 200));
  EXPECT_EQ(ui->UiMainLobby->txtGold->text, std::to_string(gold + 200)) << "the lobby beneath follows";
  EXPECT_EQ(ads->rewardRequests.back(), "video_shop_skin");
}

TEST_F(Shop, AStoredSkinOutsideTheTableShowsTheDefaultAndIsReportedOnce) {
  // Starts before the shop opens, so it catches the warning. Opening also writes 0 over the bad
  // id, and the later reads that find the 0 have nothing left to report.
  eng::LogCapture log;
  PlayerDataManager::SetIdItem(TypeEquipment::WEAPON, 42);
  Open();
  EXPECT_EQ(PlayerDataManager::GetIdItem(TypeEquipment::WEAPON), 0);
  EXPECT_EQ(preview->WeaponDisplayItem->name, "W0");
  EXPECT_TRUE(Item(0, 0)->tickIcon->gameObject()->activeSelf());
  EXPECT_EQ(log.CountContaining("weapon skin 42", eng::LogLevel::Warning), 1u);
}

TEST_F(Shop, APreviewWithoutItsPivotRemovesTheOldModelAndShowsNone) {
  Open();
  eng::Ref<eng::GameObject> old = preview->WeaponDisplayItem;
  // Takes away the place where the model hangs. ChangeWeapon must remove the old model before it
  // notices this, or the preview would go on showing a skin that is no longer chosen.
  preview->weaponItemParentPosition.reset();
  preview->ChangeWeapon(3);
  EXPECT_FALSE(old);
  EXPECT_FALSE(preview->WeaponDisplayItem);
}

}  // namespace
}  // namespace uitest
