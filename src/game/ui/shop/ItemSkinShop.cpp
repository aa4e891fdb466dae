/*
 * Drives one shop item from its data to the action buttons it offers. Init or InitFor fills in the
 * icon and price; a tap on the item goes through ViewFor, which previews the skin and has
 * SelectToDisplayBehaviorBtn choose and wire a button. That button leads to OnClickBtnBehaviour,
 * which equips the skin or asks for a video, and a rewarded video marks it owned and chooses the
 * button again. The button row is shared between items, so its handlers always belong to the item
 * that wired it last.
 */
#include "game/ui/shop/ItemSkinShop.h"

#include "engine/core/Log.h"
#include "game/data/DataRewardEndGame.h"
#include "game/data/DataTexture.h"
#include "game/data/PlayerDataManager.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiSprites.h"
#include "game/ui/shop/ShopCharacter.h"
#include "game/ui/shop/SkinCharacterController.h"

namespace game {

void ItemSkinShop::Fields(eng::FieldVisitor& v) {
  v("itemType", itemType);
  v("listBtnBehavior", listBtnBehavior);
  v("txtUnlock", txtUnlock);
  v("txtVideo", txtVideo);
  v("txtCoin", txtCoin);
  v("icon", icon);
  v("lockImg", lockImg);
  v("tickIcon", tickIcon);
  v("bgSelect", bgSelect);
  v("bgLockSelect", bgLockSelect);
  v("btnView", btnView);
  v("shopCharacter", shopCharacter);
  v("_idItem", _idItem);
}

eng::ui::Image* ItemSkinShop::ImgBg() {
  if (!imgBg) imgBg = gameObject()->GetComponent<eng::ui::Image>();
  return imgBg.get();
}

namespace {
// Null for an index past the list's end or an unassigned entry, so callers test the result instead
// of the list.
eng::ui::Button* At(std::vector<eng::Ref<eng::ui::Button>>& list, TypeButtonBehavior b) {
  const auto i = static_cast<size_t>(b);
  return i < list.size() ? list[i].get() : nullptr;
}
void SetShown(const eng::Ref<eng::ui::Image>& img, bool on) {
  if (img) img->gameObject()->SetActive(on);
}
}  // namespace

void ItemSkinShop::Awake() {
  // Through the virtual slot, so ItemHat's and ItemSkin's run.
  // The Using button is shared by every item and wired when one is viewed:
  // wiring it here once per item would play one click per item.
  if (btnView) btnView->onClick.AddListener([this] { OnClickBtnView(); });
}

void ItemSkinShop::Init(const DataShop& data) {
  dataShop = data;
  PlayerDataManager* pdm = screens::Data();
  if (icon && pdm && pdm->DataTexture) {
    icon->sprite = ui::UiSprites::Get(pdm->DataTexture->GetIconSkin(data.idSkin));
    icon->SetNativeSize();
  }
  for (auto& b : listBtnBehavior)
    if (b) b->gameObject()->SetActive(false);
  if (eng::ui::Button* using_ = At(listBtnBehavior, TypeButtonBehavior::Using)) using_->gameObject()->SetActive(true);
  if (txtCoin) txtCoin->SetText(std::to_string(data.numberCoinUnlock));
}

// Calls the base Init by its qualified name: ItemHat and ItemSkin override Init to call this
// method, so a virtual call would recurse without end.
void ItemSkinShop::InitFor(const DataShop& data, TypeEquipment type) {
  ItemSkinShop::Init(data);
  _idItem = data.idSkin;
  itemType = type;
  PlayerDataManager* pdm = screens::Data();
  // Init has already set the skin icon for this number; a weapon needs the hat icon instead, and
  // the native size is taken again for the new sprite.
  if (icon && pdm && pdm->DataTexture) {
    icon->sprite = ui::UiSprites::Get(type == TypeEquipment::WEAPON ? pdm->DataTexture->GetIconHat(data.idSkin)
                                                                    : pdm->DataTexture->GetIconSkin(data.idSkin));
    icon->SetNativeSize();
  }
}

void ItemSkinShop::OnClickBtnView() { screens::ButtonSound(); }

// OnClickBtnView is qualified for the same reason as in InitFor: the overrides lead back here.
void ItemSkinShop::ViewFor(bool weapons) {
  ItemSkinShop::OnClickBtnView();
  ShopCharacter* shop = shopCharacter.get();
  if (shop && shop->SkinCharacterController()) shop->SkinCharacterController()->ChangeSkin(itemType, _idItem);
  if (shop)
    shop->ResetItemInListContent(weapons ? ContentCollection::WEAPONS_CONTENTS : ContentCollection::BULLETS_CONTENTS);
  // Skin 0 needs no unlock record. A locked skin can still be previewed, but gets the locked
  // frame.
  const bool usable = _idItem == 0 || PlayerDataManager::GetUnlockItem(itemType, _idItem);
  SetShown(bgSelect, usable);
  SetShown(bgLockSelect, !usable);
  SelectToDisplayBehaviorBtn(itemType, _idItem);
}

// Clears the whole row first, or a tap would also act for the item viewed before. A locked skin
// returns with nothing wired, so its unlock text does nothing when tapped.
void ItemSkinShop::SelectToDisplayBehaviorBtn(TypeEquipment type, int id) {
  for (auto& b : listBtnBehavior)
    if (b) b->onClick.RemoveAllListeners();
  if (id != 0 && !PlayerDataManager::GetUnlockItem(type, id)) {
    DisplayBehaviorButton(TypeButtonBehavior::UnlockText, true);
    return;
  }
  eng::Ref<ItemSkinShop> self = this;
  auto wire = [&](TypeButtonBehavior b) {
    if (eng::ui::Button* btn = At(listBtnBehavior, b))
      btn->onClick.AddListener([self, b] {
        if (self) self->OnClickBtnBehaviour(static_cast<int>(b));
      });
  };
  // Receive is the default; the two cases below take its handler away and put their own button in
  // its place. Skin 3, unlocked but neither equipped nor owned, matches neither and keeps Receive.
  DisplayBehaviorButton(TypeButtonBehavior::Receive, true);
  wire(TypeButtonBehavior::Receive);
  if (id == PlayerDataManager::GetIdItem(type)) {
    if (eng::ui::Button* r = At(listBtnBehavior, TypeButtonBehavior::Receive)) r->onClick.RemoveAllListeners();
    DisplayBehaviorButton(TypeButtonBehavior::Using, true);
    // A tap on Using falls to the default case of OnClickBtnBehaviour, so it only plays the click.
    wire(TypeButtonBehavior::Using);
    return;
  }
  if (id == 0 || PlayerDataManager::GetHasReward(type, id)) {
    if (eng::ui::Button* r = At(listBtnBehavior, TypeButtonBehavior::Receive)) r->onClick.RemoveAllListeners();
    DisplayBehaviorButton(TypeButtonBehavior::Use, true);
    wire(TypeButtonBehavior::Use);
  }
}

// isShow applies to the named button and its opposite to all the others: true shows that one
// alone, false hides it and shows the rest.
void ItemSkinShop::DisplayBehaviorButton(TypeButtonBehavior typeButton, bool isShow) {
  for (size_t i = 0; i < listBtnBehavior.size(); ++i)
    if (eng::ui::Button* b = listBtnBehavior[i].get())
      b->gameObject()->SetActive(static_cast<int>(i) == static_cast<int>(typeButton) ? isShow : !isShow);
  if (typeButton != TypeButtonBehavior::UnlockText || !txtUnlock) return;
  // Stays 0 when no reward matches both number and type; if several match, the last one counts.
  int wins = 0;
  if (PlayerDataManager* pdm = screens::Data(); pdm && pdm->DataRewardEndGame)
    for (const RewardEndGame& r : pdm->DataRewardEndGame->Datas)
      if (r.Id == _idItem && r.Type == itemType) wins = r.NumberWin;
  txtUnlock->SetText(eng::Format("PASS LV {0} TO UNLOCK", wins));
}

void ItemSkinShop::OnClickBtnBehaviour(int idBehaviour) {
  screens::ButtonSound();
  switch (static_cast<TypeButtonBehavior>(idBehaviour)) {
    case TypeButtonBehavior::Use:
      // Stored before the shop is left, so the new choice is in place by the time OnBackPressed
      // runs.
      PlayerDataManager::SetIdItem(itemType, _idItem);
      if (shopCharacter) shopCharacter->OnBackPressed();
      break;
    case TypeButtonBehavior::Receive: OnClickBtnVideo(); break;
    default: break;
  }
}

void ItemSkinShop::OnClickBtnVideo() {
  screens::ButtonSound();
  // A second tap while the video is on its way asks nothing more; the
  // reward itself is granted at most once per request.
  if (!videoTap_.Allow()) return;
  // The answer can come after the item is gone, so the callback holds a Ref and tests it before
  // use.
  eng::Ref<ItemSkinShop> self = this;
  screens::ShowRewardVideo("video_reward_shop", screens::Once([self](int) {
                             if (self) self->OnRewardedVideo(1);
                           }));
}

void ItemSkinShop::OnRewardedVideo(int x) {
  if (x <= 0) return;
  PlayerDataManager::Batch unlock;
  // Ownership is recorded before the buttons are chosen again, because that choice reads it:
  // Receive gives way to Use at once.
  PlayerDataManager::SetHasReward(itemType, _idItem);
  SelectToDisplayBehaviorBtn(itemType, _idItem);
}

}  // namespace game
