#pragma once
// The skins shop: two top tabs (weapon skins, bullet skins), each a paged,
// snapping grid of items with page dots under it, the turning preview of
// the skin looked at above them, the coin count and the bonus-coins video.
//
// Opening rebuilds both tabs and returns to the weapons tab's first page;
// closing shows the special-weapon buttons again when their flag is set and
// resumes the game clock. Using a skin equips it and closes the shop.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/data/DataShopSkin.h"
#include "game/ui/TapGuard.h"
#include "game/ui/UICanvas.h"
#include "game/ui/shop/ItemSkinShop.h"
#include "game/ui/shop/SkinCharacterController.h"

namespace game {

class ShopCharacter;
class UiTop;

// Which tab's items to clear.
enum class ContentCollection : int { WEAPONS_CONTENTS = 0, BULLETS_CONTENTS = 1 };
// A top tab: HAT is the weapons tab, SKIN the bullets tab (also the tab index).
enum class TypeTabShopCharacter : int { HAT = 0, SKIN = 1 };

// A page dot under the grid.
class ElementTabBottom : public eng::Component {
  ENG_COMPONENT(ElementTabBottom)
 public:
  eng::Ref<eng::ui::Image> imgIcon;
  std::vector<std::string> listSprTab{"dot_on", "dot_off"};  // [0] current page, [1] other page

  void Setup(bool isActiveTab);
  void Fields(eng::FieldVisitor& v) override {
    v("imgIcon", imgIcon);
    v("listSprTab", listSprTab);
  }
};

// A top tab button.
class TabTopShopCharacter : public eng::Component {
  ENG_COMPONENT(TabTopShopCharacter)
 public:
  TypeTabShopCharacter type = TypeTabShopCharacter::HAT;
  eng::Ref<eng::ui::Button> btnTab;
  std::vector<std::string> listSprStateTabs{"btn_orange", "btn_grey"};  // [0] selected, [1] not selected
  eng::Ref<eng::ui::Image> imgButton;
  eng::Ref<ShopCharacter> shopController;

  void Init(ShopCharacter* _shopController) { shopController = _shopController; }
  void ActiveTab();
  void DisableTab();
  void OnClickBtnTab();

  void Awake() override;
  void Fields(eng::FieldVisitor& v) override;
};

// The content of one tab: the paged grid and its scroll position.
class TabEquipmentCharacter : public eng::Component {
  ENG_COMPONENT(TabEquipmentCharacter)
 public:
  std::vector<eng::Ref<eng::ui::RectTransform>> listPageItems;  // one per page
  eng::Ref<eng::ui::RectTransform> rectTransParent;             // the scrolled content
  eng::Ref<eng::ui::ScrollRect> scrollViewController;
  eng::Ref<ShopCharacter> shop;
  int currentIndex = 0;
  int maxIndex = 0;

  virtual void Init(const std::vector<DataShop>& listData, bool isRestPosTab);
  virtual void Reset();
  void ChangeTab(int index);
  // The items of the tab, in grid order.
  virtual std::vector<ItemSkinShop*> Items() { return {}; }

  void Awake() override;
  void Fields(eng::FieldVisitor& v) override;

 protected:
  // Fills the items from the records (skin number = position).
  void FillItems(const std::vector<DataShop>& listData, TypeEquipment type);
  int PageCount() const { return static_cast<int>(listPageItems.size()); }
};

class TabHat : public TabEquipmentCharacter {
  ENG_COMPONENT(TabHat)
 public:
  std::vector<eng::Ref<ItemHat>> listItemHats;
  void Init(const std::vector<DataShop>& listData, bool isRestPosTab) override;
  std::vector<ItemSkinShop*> Items() override;
  void Fields(eng::FieldVisitor& v) override;
};

class TabContentSkin : public TabEquipmentCharacter {
  ENG_COMPONENT(TabContentSkin)
 public:
  std::vector<eng::Ref<ItemSkin>> listItems;
  void Init(const std::vector<DataShop>& listData, bool isRestPosTab) override;
  std::vector<ItemSkinShop*> Items() override;
  void Fields(eng::FieldVisitor& v) override;
};

class ShopCharacter : public UICanvas {
  ENG_COMPONENT(ShopCharacter)
 public:
  // ---- Scene wiring ----
  std::vector<eng::Ref<TabEquipmentCharacter>> listContents;  // [0] weapons (TabHat), [1] bullets (TabContentSkin)
  std::vector<eng::Ref<eng::ui::Text>> listTextContents;
  std::vector<eng::Ref<TabTopShopCharacter>> listTabsTop;
  eng::Ref<eng::ui::Text> coinTxt;
  DataShopSkin dataShopSkin;
  eng::Ref<game::SkinCharacterController> skinCharacterController;
  std::vector<eng::Ref<ElementTabBottom>> listObjTabBottom;
  eng::Ref<eng::GameObject> objNotEnoughtGold;
  eng::Ref<eng::ui::Button> btnBonusCoin, btnClose;
  eng::Ref<game::UiTop> uiTop;  // its special-weapon buttons hide while the shop is open

  game::SkinCharacterController* SkinCharacterController() const { return skinCharacterController.get(); }

  void Show(bool _isShown, bool isHideMain) override;
  void OnBackPressed() override;
  void Init();
  void ActiveContentTab(int idTab);
  void ResetItemInListContent(ContentCollection contentCollection);
  void ReloadLayoutShopWeapon();
  void ReloadLayoutShopBullet();
  void SetupTabBottom(int currentTab, int countTab);
  void BonusCoinToBuy();
  void OnReward(int x);

  // Builds the shop under the screens' canvas, with `preview` as its
  // turning preview (it shows while the shop does).
  static ShopCharacter* Build(eng::ui::RectTransform* parent, game::SkinCharacterController* preview);

  void Awake() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  void ShowCoins();
  // Hides what lies under the shop while it is open (the screens below it,
  // the top bar's first-level hint): the preview window is open to them.
  void CoverBelow(bool cover);
  std::vector<std::pair<eng::Ref<eng::ui::CanvasGroup>, float>> covered_;
  bool hintCovered_ = false;
  screens::TapGuard bonusTap_;
};

}  // namespace game
