/*
 * Runs the skins shop from opening to closing: its two tabs, the page dots, the preview, the coin
 * count and the bonus video. Show(true) hides the screens underneath and calls Init, which fills
 * both grids and selects the first tab through ActiveContentTab. Each tab reports page changes
 * back to the shop, because the dots are shared by both. Item frames, ticks and locks are redrawn
 * from PlayerDataManager whenever a tab is filled, so the saved data, not the widgets, holds the
 * state.
 */
#include "game/ui/shop/ShopCharacter.h"

#include "engine/core/Log.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiSprites.h"
#include "game/ui/UiTop.h"
#include "game/ui/shop/SkinCharacterController.h"

namespace game {

// ---------------------------------------------------------------- page dots and tab buttons

void ElementTabBottom::Setup(bool isActiveTab) {
  if (imgIcon && listSprTab.size() >= 2) imgIcon->sprite = ui::UiSprites::Get(listSprTab[isActiveTab ? 0 : 1]);
}

void TabTopShopCharacter::Fields(eng::FieldVisitor& v) {
  v("type", type);
  v("btnTab", btnTab);
  v("listSprStateTabs", listSprStateTabs);
  v("imgButton", imgButton);
  v("shopController", shopController);
}

void TabTopShopCharacter::Awake() {
  if (btnTab) btnTab->onClick.AddListener([this] { OnClickBtnTab(); });
}

void TabTopShopCharacter::ActiveTab() {
  if (imgButton && !listSprStateTabs.empty()) imgButton->sprite = ui::UiSprites::Get(listSprStateTabs[0]);
}
void TabTopShopCharacter::DisableTab() {
  if (imgButton && listSprStateTabs.size() >= 2) imgButton->sprite = ui::UiSprites::Get(listSprStateTabs[1]);
}
void TabTopShopCharacter::OnClickBtnTab() {
  if (shopController) shopController->ActiveContentTab(static_cast<int>(type));
  screens::ButtonSound();
}

// ---------------------------------------------------------------- tab contents

void TabEquipmentCharacter::Fields(eng::FieldVisitor& v) {
  v("listPageItems", listPageItems);
  v("rectTransParent", rectTransParent);
  v("scrollViewController", scrollViewController);
  v("shop", shop);
  v("currentIndex", currentIndex);
  v("maxIndex", maxIndex);
}

void TabEquipmentCharacter::Awake() {
  if (scrollViewController) scrollViewController->onPageSelected.Add([this](int page) { ChangeTab(page); });
}

// The base version deals with the scroll position alone; the subclasses fill the items whatever
// the flag says. False keeps the player on the current page.
void TabEquipmentCharacter::Init(const std::vector<DataShop>&, bool isRestPosTab) {
  if (!isRestPosTab) return;
  if (rectTransParent) rectTransParent->anchoredPosition = {0.f, 0.f};
  currentIndex = 0;
  maxIndex = PageCount();
}

void TabEquipmentCharacter::Reset() {
  if (rectTransParent) rectTransParent->anchoredPosition = {0.f, 0.f};
  currentIndex = 0;
  // A glide under way would carry the content off again.
  if (scrollViewController) scrollViewController->GoToPage(0, false);
  // The dots are set directly because currentIndex is already 0, and ChangeTab(0) would return
  // without touching them.
  if (shop) shop->SetupTabBottom(0, PageCount());
}

void TabEquipmentCharacter::ChangeTab(int index) {
  if (index == currentIndex) return;
  currentIndex = index;
  if (shop) shop->SetupTabBottom(index, PageCount());
}

void TabEquipmentCharacter::FillItems(const std::vector<DataShop>& listData, TypeEquipment type) {
  std::vector<ItemSkinShop*> items = Items();
  const int equipped = PlayerDataManager::GetIdItem(type);
  // Stops at the shorter of the two lists, so spare items keep their old look and spare records
  // are not shown.
  for (size_t p = 0; p < listData.size() && p < items.size(); ++p) {
    ItemSkinShop* item = items[p];
    if (!item) continue;
    // The lock and the tick go by position, while a later view uses the idSkin that Init copied
    // from the record. The records therefore have to be in skin-number order, starting at 0.
    const int id = static_cast<int>(p);
    item->Init(listData[p]);
    if (item->bgLockSelect) item->bgLockSelect->gameObject()->SetActive(false);
    const bool open = id == 0 || PlayerDataManager::GetUnlockItem(type, id);
    if (item->lockImg) item->lockImg->gameObject()->SetActive(!open);
    // A locked skin's icon is tinted opaque black instead of white.
    if (item->icon) item->icon->color = open ? eng::gfx::Color(1.f) : eng::gfx::Color(0.f, 0.f, 0.f, 1.f);
    const bool inUse = id == equipped;
    if (item->tickIcon) item->tickIcon->gameObject()->SetActive(inUse);
    // Filling puts the highlight back on the equipped skin, whatever was viewed before. With skin
    // 2 equipped, the third item gets both the tick and the frame.
    if (item->bgSelect) item->bgSelect->gameObject()->SetActive(inUse);
  }
}

void TabHat::Fields(eng::FieldVisitor& v) {
  TabEquipmentCharacter::Fields(v);
  v("listItemHats", listItemHats);
}
void TabHat::Init(const std::vector<DataShop>& listData, bool isRestPosTab) {
  TabEquipmentCharacter::Init(listData, isRestPosTab);
  FillItems(listData, TypeEquipment::WEAPON);
}
std::vector<ItemSkinShop*> TabHat::Items() {
  std::vector<ItemSkinShop*> out;
  // Empty entries are kept as null, since dropping one would shift every later item to the wrong
  // skin number.
  for (auto& i : listItemHats) out.push_back(i.get());
  return out;
}

void TabContentSkin::Fields(eng::FieldVisitor& v) {
  TabEquipmentCharacter::Fields(v);
  v("listItems", listItems);
}
void TabContentSkin::Init(const std::vector<DataShop>& listData, bool isRestPosTab) {
  TabEquipmentCharacter::Init(listData, isRestPosTab);
  FillItems(listData, TypeEquipment::BULLET);
}
std::vector<ItemSkinShop*> TabContentSkin::Items() {
  std::vector<ItemSkinShop*> out;
  for (auto& i : listItems) out.push_back(i.get());
  return out;
}

// ---------------------------------------------------------------- the shop

void ShopCharacter::Fields(eng::FieldVisitor& v) {
  UICanvas::Fields(v);
  v("listContents", listContents);
  v("listTextContents", listTextContents);
  v("listTabsTop", listTabsTop);
  v("coinTxt", coinTxt);
  v("skinCharacterController", skinCharacterController);
  v("listObjTabBottom", listObjTabBottom);
  v("objNotEnoughtGold", objNotEnoughtGold);
  v("btnBonusCoin", btnBonusCoin);
  v("btnClose", btnClose);
  v("uiTop", uiTop);
}

void ShopCharacter::Awake() {
  if (btnBonusCoin) btnBonusCoin->onClick.AddListener([this] { BonusCoinToBuy(); });
  if (btnClose) btnClose->onClick.AddListener([this] { OnBackPressed(); });
}

void ShopCharacter::Show(bool _isShown, bool /*isHideMain*/) {
  const bool was = isShow;
  UICanvas::Show(_isShown, false);
  // Covering runs on a real change of state only. A second Show(true) would save the alpha of 0
  // set by the first, and closing would then leave those screens invisible.
  if (was != isShow) CoverBelow(isShow);
  // The preview draws only while the shop is on screen.
  if (skinCharacterController) skinCharacterController->gameObject()->SetActive(isShow);
  if (isShow) Init();
}

void ShopCharacter::Init() {
  if (skinCharacterController) {
    skinCharacterController->InitHat();
    skinCharacterController->InitSkin();
  }
  if (listContents.size() > 0 && listContents[0]) listContents[0]->Init(dataShopSkin.listDataShopHats, true);
  if (listContents.size() > 1 && listContents[1]) listContents[1]->Init(dataShopSkin.listDataShopSkins, true);
  // The tab buttons learn their shop here; until then a tap on one plays the sound and switches
  // nothing.
  for (auto& t : listTabsTop)
    if (t) t->Init(this);
  ActiveContentTab(0);
  ShowCoins();
}

void ShopCharacter::CoverBelow(bool cover) {
  if (!cover) {
    // Each group gets back the alpha it had, not a fixed 1, so a screen that was half faded
    // returns that way. Groups that no longer exist are skipped.
    for (auto& [group, alpha] : covered_)
      if (group) group->alpha = alpha;
    covered_.clear();
    // The hint comes back only if this shop hid it; one that was already off stays off.
    if (hintCovered_ && uiTop) uiTop->ShowTutUI(true);
    hintCovered_ = false;
    return;
  }
  eng::Transform* parent = transform()->parent();
  for (int i = 0; parent && i < parent->childCount(); ++i) {
    eng::GameObject* screen = parent->GetChild(i)->gameObject();
    if (screen == gameObject() || !screen->activeSelf()) continue;
    auto* group = screen->GetComponent<eng::ui::CanvasGroup>();
    // Screens are made transparent rather than inactive, so closing has nothing to reactivate. A
    // group added here stays on the screen for later openings.
    if (!group) group = screen->AddComponent<eng::ui::CanvasGroup>();
    covered_.emplace_back(group, group->alpha);
    group->alpha = 0.f;
  }
  if (uiTop && uiTop->tutUI && uiTop->tutUI->activeSelf()) {
    uiTop->ShowTutUI(false);
    hintCovered_ = true;
  }
}

void ShopCharacter::ShowCoins() {
  if (coinTxt) coinTxt->SetText(eng::Format("{0}", PlayerDataManager::GetGold()));
}

void ShopCharacter::ActiveContentTab(int idTab) {
  // Everything is switched off before the chosen tab is switched on, so an idTab outside the lists
  // leaves no content showing.
  for (size_t i = 0; i < listContents.size(); ++i) {
    if (listContents[i]) listContents[i]->gameObject()->SetActive(false);
    if (i < listTabsTop.size() && listTabsTop[i]) listTabsTop[i]->DisableTab();
  }
  const auto tab = static_cast<size_t>(idTab);
  if (tab < listContents.size() && listContents[tab]) {
    listContents[tab]->gameObject()->SetActive(true);
    listContents[tab]->Reset();
  }
  if (tab < listTabsTop.size() && listTabsTop[tab]) listTabsTop[tab]->ActiveTab();
  game::SkinCharacterController* preview = skinCharacterController.get();
  const bool bullets = idTab != 0;
  if (preview && preview->WeaponDisplayItem) preview->WeaponDisplayItem->SetActive(!bullets);
  if (preview && preview->BulletDisplayItem) preview->BulletDisplayItem->SetActive(bullets);
  // Refilling drops the highlight of an item that was viewed but not equipped and moves it back to
  // the equipped one.
  if (bullets) {
    if (listContents.size() > 1 && listContents[1]) listContents[1]->Init(dataShopSkin.listDataShopSkins, true);
  } else if (!listContents.empty() && listContents[0]) {
    listContents[0]->Init(dataShopSkin.listDataShopHats, true);
  }
}

void ShopCharacter::ResetItemInListContent(ContentCollection contentCollection) {
  const auto i = static_cast<size_t>(contentCollection);
  if (i >= listContents.size() || !listContents[i]) return;
  for (ItemSkinShop* item : listContents[i]->Items()) {
    if (!item) continue;
    if (item->bgSelect) item->bgSelect->gameObject()->SetActive(false);
    // Both frames go, since the item viewed before may have been locked or usable. The tick stays,
    // as it marks the equipped skin.
    if (item->bgLockSelect) item->bgLockSelect->gameObject()->SetActive(false);
  }
}

void ShopCharacter::ReloadLayoutShopWeapon() {
  if (!listContents.empty() && listContents[0]) listContents[0]->Init(dataShopSkin.listDataShopHats, false);
}
void ShopCharacter::ReloadLayoutShopBullet() {
  if (listContents.size() > 1 && listContents[1]) listContents[1]->Init(dataShopSkin.listDataShopSkins, false);
}

void ShopCharacter::SetupTabBottom(int currentTab, int countTab) {
  for (auto& d : listObjTabBottom)
    if (d) d->gameObject()->SetActive(false);
  // Dots up to countTab are shown unlit, then the current one is lit. SetupTabBottom(1, 2) leaves
  // dots 0 and 1 visible with dot 1 lit, and the rest hidden.
  for (int i = 0; i < countTab && i < static_cast<int>(listObjTabBottom.size()); ++i)
    if (ElementTabBottom* d = listObjTabBottom[static_cast<size_t>(i)].get()) {
      d->gameObject()->SetActive(true);
      d->Setup(false);
    }
  if (currentTab >= 0 && currentTab < static_cast<int>(listObjTabBottom.size()))
    if (ElementTabBottom* d = listObjTabBottom[static_cast<size_t>(currentTab)].get()) d->Setup(true);
}

void ShopCharacter::OnBackPressed() {
  // Equipping a skin also closes the shop through this method, so whatever closing must restore
  // belongs here.
  if (PlayerDataManager::GetHasDestroyButtonShow() && uiTop) uiTop->ShowDestroyButton(true);
  screens::ButtonSound();
  screens::ResumeGame();
  Show(false, true);
}

void ShopCharacter::BonusCoinToBuy() {
  // A second tap while the video is on its way asks nothing more.
  if (bonusTap_.Allow()) {
    eng::Ref<ShopCharacter> self = this;
    screens::ShowRewardVideo("video_shop_skin", screens::Once([self](int) {
                               if (self) self->OnReward(1);
                             }));
  }
  // The sound is outside the guard, so a refused tap still clicks.
  screens::ButtonSound();
}

void ShopCharacter::OnReward(int x) {
  if (x <= 0 && !isShow) return;
  // Without a wallet the gold is written straight to the saved data: 150 becomes 350. The amount
  // has to match the +200 caption that Build puts on the button.
  if (Profile* wallet = screens::Wallet())
    wallet->AddGold(200, "video_reward_end_game");
  else
    PlayerDataManager::SetGold(PlayerDataManager::GetGold() + 200);
  // The label doesn't follow the gold by itself, so it is redrawn after the payment.
  ShowCoins();
  screens::RewardSound();
}

}  // namespace game
