#pragma once
// One skin in the shop grid: its icon, lock and equipped marks, and what the
// shop's action buttons offer when the player views it. The test runs in
// this order: Locked (not skin 0 and not unlocked; a locked skin equipped
// for a trial stays Locked), In use (the equipped number), Owned (skin 0 or
// owned), else Unlocked (receive it by video).
//
// The action buttons are one row shared by the whole shop; every item
// rewires them when it is viewed (the handlers of the last item are removed
// first).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Enums.h"
#include "game/data/DataRewardEndGame.h"
#include "game/data/DataShopSkin.h"
#include "game/ui/TapGuard.h"

namespace game {

class ShopCharacter;

// Index into the action buttons. Only the first four are shown.
enum class TypeButtonBehavior : int {
  Receive = 0,
  Use = 1,
  Using = 2,
  UnlockText = 3,
  SPIN = 4,
  UNLOCK_BY_VIDEO = 5,
  UNLOCK_BY_COIN = 6
};

class ItemSkinShop : public eng::Component {
  ENG_COMPONENT(ItemSkinShop)
 public:
  TypeEquipment itemType = TypeEquipment::WEAPON;
  std::vector<eng::Ref<eng::ui::Button>> listBtnBehavior;  // by TypeButtonBehavior; >= 4 entries
  eng::Ref<eng::ui::Text> txtUnlock;                       // the UnlockText button's label
  eng::Ref<eng::ui::Text> txtVideo, txtCoin;
  eng::Ref<eng::ui::Image> icon, lockImg, tickIcon, bgSelect, bgLockSelect;
  eng::Ref<eng::ui::Button> btnView;
  eng::Ref<ShopCharacter> shopCharacter;
  DataShop dataShop;
  int _idItem = 0;

  eng::ui::Image* ImgBg();

  virtual void Init(const DataShop& data);
  virtual void OnClickBtnView();
  virtual void OnClickBtnBehaviour(int idBehaviour);
  void SelectToDisplayBehaviorBtn(TypeEquipment type, int id);
  void DisplayBehaviorButton(TypeButtonBehavior typeButton, bool isShow);
  // The level whose win brings skin `id` of `type` through the end-of-level
  // reward bar, counted from the coming level (`nextLevel`), the bar's
  // progress and its place in `rewards` (each later reward takes its own
  // number of wins); 0 when the bar never brings it.
  static int LevelToUnlock(const DataRewardEndGame& rewards, TypeEquipment type, int id, int nextLevel, int index,
                           int progress);
  void OnClickBtnVideo();
  void OnRewardedVideo(int x);

  void Awake() override;
  void Fields(eng::FieldVisitor& v) override;

 protected:
  void InitFor(const DataShop& data, TypeEquipment type);
  void ViewFor(bool weapons);

 private:
  eng::Ref<eng::ui::Image> imgBg;
  screens::TapGuard videoTap_;
};

class ItemHat : public ItemSkinShop {
  ENG_COMPONENT(ItemHat)
 public:
  void Init(const DataShop& data) override { InitFor(data, TypeEquipment::WEAPON); }
  void OnClickBtnView() override { ViewFor(true); }
};

class ItemSkin : public ItemSkinShop {
  ENG_COMPONENT(ItemSkin)
 public:
  void Init(const DataShop& data) override { InitFor(data, TypeEquipment::BULLET); }
  void OnClickBtnView() override { ViewFor(false); }
};

}  // namespace game
