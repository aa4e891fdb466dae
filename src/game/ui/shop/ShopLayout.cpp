// The shop's screen, built in code on the portrait reference (1080 wide,
// 1920 or more high). From the top: title, coins and bonus button; the
// preview window (left open: the preview camera draws there and it grows
// with taller phones); the action button; the two tabs; the grid of items
// (two pages of six); the page dots.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "game/ui/UiKit.h"
#include "game/ui/shop/ShopCharacter.h"
#include "game/ui/shop/SkinCharacterController.h"

namespace game {
namespace {

using namespace game::ui;
using eng::ui::RectTransform;

// Top and bottom heights are fixed, so the preview window takes whatever is left: on a 1920 high
// screen 1920 - 340 - 1060 = 520 units, on a 2400 high one 1000. Rows placed by `kBottom - n` move
// with this constant; the grids and dots use offsets of their own from the screen's bottom edge.
constexpr float kTop = 340.f;      // canvas units above the preview window
constexpr float kBottom = 1060.f;  // canvas units below it
constexpr float kSide = 50.f;      // strip beside it
// Tied to the grid built in MakeTab: 3 columns by 2 rows. Cells of 300 x 290 with gaps of 30 and
// 26 take 960 x 606, which just fits a page of 1000 x 610. Changing one of these numbers means
// checking the others.
constexpr int kPerPage = 6;
constexpr float kPageWidth = 1000.f;

const eng::gfx::Color kShopBg = eng::gfx::Hex(0x22316a);

// A stretched panel: anchors, pivot, size added and offset.
RectTransform* Band(const char* name, RectTransform* parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot,
                    glm::vec2 size, glm::vec2 pos, eng::gfx::Color color) {
  // With stretched anchors `size` is added to the parent's span and is not a size of its own. A
  // side strip passes {50, -1400}: 50 wide, and as high as the screen less the top and bottom
  // bands. Its pivot at the top and offset of -340 start it right under the top band.
  RectTransform* rt = eng::ui::NewUiObject(name, parent);
  rt->SetAnchors(aMin, aMax);
  rt->pivot = pivot;
  rt->sizeDelta = size;
  rt->anchoredPosition = pos;
  auto* img = rt->gameObject()->AddComponent<eng::ui::Image>();
  img->color = color;
  img->raycastTarget = true;  // nothing below the shop reacts
  return rt;
}

// Hands the pieces of one cell from MakeItem to MakeTab, which copies them onto the item
// component. MakeItem itself needs no knowledge of which item type the cell will carry.
struct ItemParts {
  eng::ui::Button* view;
  eng::ui::Image *icon, *lock, *tick, *select, *lockSelect;
  eng::ui::Text* price;
};

// Builds the look of one cell with each of its states present at once: both frames, lock and tick,
// the last two at the same corner. The button is placed at {0, 0} because the page's GridLayout
// sets its position.
ItemParts MakeItem(RectTransform* page, int n) {
  ItemParts p{};
  ButtonParts b = MakeButton("Item" + std::to_string(n), page, "panel", {0.5f, 0.5f}, {0, 0}, {300, 290});
  p.view = b.button;
  b.button->pressedScale = 0.96f;
  // The frames stand out 8 units on each side of the 300 x 290 cell. That is less than half of the
  // 30 and 26 gaps, so the frames of neighbouring cells do not touch.
  p.select = ImageNode("BgSelect", b.rt, "frame_select", {0.5f, 0.5f}, {0, 0}, {316, 306});
  p.lockSelect = ImageNode("BgLockSelect", b.rt, "frame_lock", {0.5f, 0.5f}, {0, 0}, {316, 306});
  RectTransform* iconRt = Node("Icon", b.rt, {0.5f, 0.5f}, {0, 18}, {200, 160});
  p.icon = AddImage(iconRt, "icon_weapon_standard");
  p.icon->preserveAspect = true;
  p.lock = ImageNode("Lock", b.rt, "icon_lock", {1.f, 1.f}, {-52, -52}, {72, 80});
  p.tick = ImageNode("Tick", b.rt, "icon_tick", {1.f, 1.f}, {-52, -52}, {80, 80});
  RectTransform* priceRow = Node("Price", b.rt, {0.5f, 0.f}, {0, 44}, {200, 56});
  AddImage(priceRow, "pill_dark");
  ImageNode("Coin", priceRow, "icon_coin", {0.f, 0.5f}, {28, 0}, {44, 44});
  p.price = Label("TxtCoin", priceRow, "0", 36, palette::kGold, {0.5f, 0.5f}, {18, 0}, {140, 50});
  return p;
}

// One tab's grid: a clipped viewport that scrolls a row of pages.
template <class TabT, class ItemT>
TabT* MakeTab(const char* name, RectTransform* parent, int items, std::vector<eng::Ref<ItemT>>& out) {
  // The mask, the scroll view and the tab component all sit on this viewport, while the pages hang
  // under `content`, which is what moves. New items are appended to `out` in grid order, and that
  // order matters: a tab fills its items by position, so position is the skin number.
  RectTransform* view = Node(name, parent, {0.5f, 0.f}, {0, 150}, {kPageWidth, 610}, {0.5f, 0.f});
  auto* catcher = view->gameObject()->AddComponent<eng::ui::Image>();
  catcher->color = eng::gfx::Color(0.f);
  catcher->raycastTarget = true;  // drags between items reach the scroll view
  view->gameObject()->AddComponent<eng::ui::RectMask>();
  RectTransform* content = Node("Content", view, {0.f, 0.5f}, {0, 0}, {kPageWidth, 610}, {0.f, 0.5f});
  auto* tab = view->gameObject()->AddComponent<TabT>();
  auto* scroll = view->gameObject()->AddComponent<eng::ui::ScrollRect>();
  scroll->content = content;
  // Must equal the step between pages used below, or snapping would stop between two pages.
  scroll->pageWidth = kPageWidth;
  tab->scrollViewController = scroll;
  tab->rectTransParent = content;
  // Rounds up, so a part-filled last page still counts: 10 items give (10 + 5) / 6 = 2 pages. Page
  // 0 then takes items 0 to 5 and page 1 items 6 to 9, where std::min ends the loop early. Zero
  // items give no page at all.
  const int pages = (items + kPerPage - 1) / kPerPage;
  for (int pg = 0; pg < pages; ++pg) {
    RectTransform* page =
        Node("Page" + std::to_string(pg), content, {0.f, 0.5f}, {pg * kPageWidth, 0}, {kPageWidth, 610}, {0.f, 0.5f});
    auto* grid = page->gameObject()->AddComponent<eng::ui::GridLayout>();
    grid->cellSize = {300, 290};
    grid->spacing = {30, 26};
    grid->columns = 3;
    grid->childAlignment = {0.5f, 0.5f};
    tab->listPageItems.push_back(page);
    for (int k = pg * kPerPage; k < std::min(items, (pg + 1) * kPerPage); ++k) {
      ItemParts parts = MakeItem(page, k);
      auto* item = parts.view->gameObject()->AddComponent<ItemT>();
      item->btnView = parts.view;
      item->icon = parts.icon;
      item->lockImg = parts.lock;
      item->tickIcon = parts.tick;
      item->bgSelect = parts.select;
      item->bgLockSelect = parts.lockSelect;
      item->txtCoin = parts.price;
      out.push_back(item);
    }
  }
  return tab;
}

}  // namespace

ShopCharacter* ShopCharacter::Build(eng::ui::RectTransform* parent, game::SkinCharacterController* preview) {
  RectTransform* root = MakeScreenRoot("ShopCharacter", parent);
  auto* shop = root->gameObject()->AddComponent<ShopCharacter>();

  // The screen around the open preview window.
  const float band = kTop + kBottom;
  // Four panels surround the preview instead of one full background, since a panel across the
  // middle would hide what the preview camera draws.
  Band("Top", root, {0, 1}, {1, 1}, {0.5f, 1}, {0, kTop}, {0, 0}, kShopBg);
  Band("Bottom", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, kBottom}, {0, 0}, kShopBg);
  Band("Left", root, {0, 0}, {0, 1}, {0, 1}, {kSide, -band}, {0, -kTop}, kShopBg);
  Band("Right", root, {1, 0}, {1, 1}, {1, 1}, {kSide, -band}, {0, -kTop}, kShopBg);
  RectTransform* window = eng::ui::NewUiObject("PreviewWindow", root);
  window->SetAnchors({0, 0}, {1, 1});
  window->pivot = {0.5f, 1.f};
  window->sizeDelta = {-2 * kSide, -band};
  window->anchoredPosition = {0, -kTop};
  RectTransform* frame = Fill("Frame", window);
  frame->sizeDelta = {24, 24};
  AddImage(frame, "frame_preview");
  // The camera side learns its screen area from this rectangle. A null preview is accepted here:
  // the shop is still built, with an empty window and a null skinCharacterController.
  if (preview) preview->previewWindow = window;

  // Title, coins, bonus coins, close.
  // The first row stays clear for the top bar (its coins and settings).
  Label("Title", root, "SKINS", 92, palette::kWhite, {0.5f, 1.f}, {0, -95}, {440, 120})->outlineDistance = 7;
  RectTransform* coins = Node("Coins", root, {0.f, 1.f}, {210, -258}, {320, 100});
  AddImage(coins, "pill_dark");
  ImageNode("Coin", coins, "icon_coin", {0.f, 0.5f}, {48, 0}, {80, 80});
  eng::ui::Text* coinTxt = Label("CoinTxt", coins, "0", 56, palette::kGold, {0.5f, 0.5f}, {36, 0}, {210, 80});
  // The "+200" is plain caption text. Nothing here links it to the amount OnReward receives, so a
  // change of the reward has to be made in both places.
  ButtonParts bonus = MakeButton("BtnBonusCoin", root, "btn_green", {0.5f, 1.f}, {60, -258}, {270, 114}, "+200", 56);
  bonus.caption->rectTransform()->anchoredPosition.x = 34;
  ImageNode("Video", bonus.rt, "icon_video", {0.f, 0.5f}, {46, 6}, {70, 54});
  ButtonParts close = MakeButton("BtnClose", root, "btn_round_blue", {1.f, 1.f}, {-110, -258}, {124, 124});
  ImageNode("X", close.rt, "icon_close", {0.5f, 0.5f}, {0, 6}, {64, 64});

  // The action row, shared by every item.
  RectTransform* actions = Node("Actions", root, {0.5f, 0.f}, {0, kBottom - 90}, {620, 150});
  // The four action buttons share one spot in the row, so they would cover each other if shown
  // together. Each starts hidden at the end of Build.
  ButtonParts receive =
      MakeButton("BtnReceive", actions, "btn_orange", {0.5f, 0.5f}, {0, 0}, {560, 150}, "GET FREE", 62);
  receive.caption->rectTransform()->anchoredPosition.x = 46;
  ImageNode("Video", receive.rt, "icon_video", {0.f, 0.5f}, {78, 8}, {96, 72});
  ButtonParts use = MakeButton("BtnUse", actions, "btn_green", {0.5f, 0.5f}, {0, 0}, {560, 150}, "USE", 72);
  ButtonParts using_ = MakeButton("BtnUsing", actions, "btn_grey", {0.5f, 0.5f}, {0, 0}, {560, 150}, "EQUIPPED", 62);
  ButtonParts unlock = MakeButton("BtnUnlockText", actions, "pill_dark", {0.5f, 0.5f}, {0, 0}, {620, 120});
  // No shrink on press: this one tells the unlock condition and should not feel like an action.
  unlock.button->pressedScale = 1.f;
  ImageNode("Lock", unlock.rt, "icon_lock", {0.f, 0.5f}, {64, 0}, {60, 66});
  eng::ui::Text* unlockTxt =
      Label("Text", unlock.rt, "PASS LV 0 TO UNLOCK", 46, palette::kWhite, {0.5f, 0.5f}, {34, 0}, {520, 80});
  // Items receive this list without names, so position alone says which button is which: 0
  // receive, 1 use, 2 using, 3 unlock. Keep the order when adding one.
  std::vector<eng::Ref<eng::ui::Button>> behaviour = {receive.button, use.button, using_.button, unlock.button};

  // Tabs.
  std::vector<eng::Ref<TabTopShopCharacter>> tabs;
  const char* captions[2] = {"RIFLES", "BULLETS"};
  // The index does three jobs: caption, tab type and place in listTabsTop. 0 is HAT with the
  // caption RIFLES, 1 is SKIN with BULLETS. The sprites match the selected and unselected ones of
  // TabTopShopCharacter, so the weapons tab looks selected from the start. The tab's
  // shopController is not set here but through its Init.
  for (int i = 0; i < 2; ++i) {
    ButtonParts t = MakeButton(std::string("Tab") + captions[i], root, i == 0 ? "btn_orange" : "btn_grey", {0.5f, 0.f},
                               {-230.f + 460.f * i, kBottom - 235}, {430, 120}, captions[i], 56);
    auto* tab = t.rt->gameObject()->AddComponent<TabTopShopCharacter>();
    tab->type = static_cast<TypeTabShopCharacter>(i);
    tab->btnTab = t.button;
    tab->imgButton = t.image;
    tabs.push_back(tab);
  }

  // Grids and page dots.
  RectTransform* grids = Node("Grids", root, {0.5f, 0.f}, {0, 0}, {1080, kBottom}, {0.5f, 0.f});
  std::vector<eng::Ref<ItemHat>> hats;
  std::vector<eng::Ref<ItemSkin>> skins;
  // Both viewports take the same rectangle, 150 to 760 units above the bottom edge. Ten items each
  // make two pages. The item lists are filled through a parameter because the two tab classes keep
  // them in differently named fields.
  auto* hatTab = MakeTab<TabHat>("TabHat", grids, 10, hats);
  auto* skinTab = MakeTab<TabContentSkin>("TabContentSkin", grids, 10, skins);
  hatTab->listItemHats = hats;
  skinTab->listItems = skins;
  RectTransform* dots = Node("Dots", root, {0.5f, 0.f}, {0, 110}, {400, 44});
  auto* row = dots->gameObject()->AddComponent<eng::ui::GridLayout>();
  row->cellSize = {44, 44};
  row->spacing = {26, 0};
  // As many columns as dots keeps them on a single row. Eight dots also set the limit: a tab with
  // more than eight pages would have pages without a dot.
  row->columns = 8;
  row->childAlignment = {0.5f, 0.5f};
  std::vector<eng::Ref<ElementTabBottom>> dotList;
  for (int i = 0; i < 8; ++i) {
    eng::ui::Image* img = ImageNode("Dot" + std::to_string(i), dots, "dot_off", {0.5f, 0.5f}, {0, 0}, {44, 44});
    auto* d = img->gameObject()->AddComponent<ElementTabBottom>();
    d->imgIcon = img;
    dotList.push_back(d);
  }

  // Weapons first, bullets second, as in listTabsTop and in the values of ContentCollection and
  // TypeTabShopCharacter, which serve as indexes.
  shop->listContents = {hatTab, skinTab};
  shop->listTabsTop = tabs;
  shop->coinTxt = coinTxt;
  shop->skinCharacterController = preview;
  shop->listObjTabBottom = dotList;
  shop->btnBonusCoin = bonus.button;
  shop->btnClose = close.button;
  for (TabEquipmentCharacter* t :
       {static_cast<TabEquipmentCharacter*>(hatTab), static_cast<TabEquipmentCharacter*>(skinTab)})
    t->shop = shop;
  // Takes the base class, so one helper serves both item types. All items of both tabs point at
  // the same four buttons and the same unlock text, so the action row can reflect only one viewed
  // item at a time.
  auto wireItem = [&](ItemSkinShop* item) {
    item->listBtnBehavior = behaviour;
    item->txtUnlock = unlockTxt;
    item->shopCharacter = shop;
  };
  for (auto& h : hats) wireItem(h.get());
  for (auto& s : skins) wireItem(s.get());
  // Nothing is viewed yet: the action row waits for a tap on an item.
  for (auto& b : behaviour) b->gameObject()->SetActive(false);
  FinishScreen(root, false);
  return shop;
}

}  // namespace game
