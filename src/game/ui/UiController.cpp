/*
 * Builds the main scene's interface as one object tree and opens its screens on request. Build
 * stacks canvases by sort order, with screens at 10, the top bar and settings at 20, idle rewards
 * at 25 and the overlay at 30, because a screen's Show brings it forward only among its siblings.
 * The open methods skip a screen whose field is null, and the reward pop-ups ignore a second
 * opening while shown. Build's order counts, as later parts are given pointers to earlier ones.
 */
#include "game/ui/UiController.h"

#include "engine/ui/Canvas.h"
#include "game/data/PlayerDataManager.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/PopupRateGame.h"
#include "game/ui/TutorialHand.h"
#include "game/ui/UiKit.h"
#include "game/ui/WaitingCanvas.h"
#include "game/ui/rewards/RewardOnlineButton.h"
#include "game/ui/shop/SkinCharacterController.h"

namespace game {

void UiController::Fields(eng::FieldVisitor& v) {
  v("UiMainLobby", UiMainLobby);
  v("UiLose", UiLose);
  v("UiWin", UiWin);
  v("ShopCharater", ShopCharater);
  v("UiTop", UiTop);
  v("DestroyGunRewardPopup", DestroyGunRewardPopup);
  v("OfflineRewardPopup", OfflineRewardPopup);
  v("OnlineRewardPopup", OnlineRewardPopup);
  v("PopupRewardEndGame", PopupRewardEndGame);
  v("Loading", Loading);
  v("ObjTutHand", ObjTutHand);
  v("ScopeUI", ScopeUI);
  v("ObjJoyStick", ObjJoyStick);
  v("UISetting", UISetting);
}

// The flag is set even when the pop-up's field is null.
void UiController::CloseDestroyGunReward() {
  if (DestroyGunRewardPopup) DestroyGunRewardPopup->Show(false, true);
  PlayerDataManager::SetHasDestroyButtonShow(true);
}

void UiController::OpenUiLose() {
  if (UiLose) UiLose->Show(true, true);
}

void UiController::OpenOfflineReward() {
  if (OfflineRewardPopup && !OfflineRewardPopup->IsShow()) OfflineRewardPopup->Show(true, true);
}

void UiController::OpenOnlineReward() {
  if (OnlineRewardPopup && !OnlineRewardPopup->IsShow()) OnlineRewardPopup->Show(true, true);
}

// The shown check comes first, so a repeated call does not close the win screen again.
void UiController::OpenDestroyGunReward() {
  if (!DestroyGunRewardPopup || DestroyGunRewardPopup->IsShow()) return;
  if (UiWin) UiWin->OnBackPressed();
  DestroyGunRewardPopup->Show(true, true);
}

// The screen is shown before Init gets the gold, so Init works on a screen that is already open.
void UiController::OpenUiWin(int gold) {
  if (!UiWin) return;
  UiWin->Show(true, true);
  UiWin->Init(gold);
}

void UiController::OpenShopCharacter() {
  if (UiTop) UiTop->ShowDestroyButton(false);
  if (ShopCharater) ShopCharater->Show(true, true);
}

// The win screen closes first, then the pop-up opens and Init gives it this offer. While an
// earlier offer is shown the call is dropped, so that offer's reward and type are not replaced.
void UiController::OpenPopupReward(const RewardEndGame& reward, TypeDialogReward type) {
  if (!PopupRewardEndGame || PopupRewardEndGame->IsShow()) return;
  if (UiWin) UiWin->OnBackPressed();
  PopupRewardEndGame->Show(true, true);
  PopupRewardEndGame->Init(reward, type);
}

void UiController::OpenLoading(bool isLoading) {
  if (Loading) Loading->SetActive(isLoading);
}

void UiController::SetJoystickEnabled(bool on) {
  if (ObjJoyStick) ObjJoyStick->SetActive(on);
}

// ---------------------------------------------------------------- building

namespace {

eng::ui::RectTransform* NewCanvas(const char* name, int order, eng::Transform* parent) {
  eng::ui::RectTransform* rt = eng::ui::NewUiObject(name);
  if (parent) rt->transform()->SetParent(parent, false);
  auto* c = rt->gameObject()->AddComponent<eng::ui::Canvas>();
  c->sortOrder = order;
  c->referenceResolution = {1080.f, 1920.f};
  // A 720 by 1600 screen gives a scale of 720 / 1080 = 2/3, so the canvas is 1080 units wide and
  // 1600 / (2/3) = 2400 high.
  c->matchWidthOrHeight = 0.f;  // portrait phones: keep the width, the height grows
  return rt;
}

eng::GameObject* BuildLoading(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = Fill("Loading", parent);
  auto* bg = root->gameObject()->AddComponent<eng::ui::Image>();
  bg->color = eng::gfx::Hex(0x1b2a5c);
  // The full-screen picture takes the taps, so the screens under the loading cover do not get them
  // while it is up.
  bg->raycastTarget = true;
  eng::ui::Text* t = Label("Text", root, "LOADING...", 90, palette::kWhite, {0.5f, 0.5f}, {0, -40}, {900, 120});
  t->outlineDistance = 6;
  ImageNode("Spinner", root, "icon_spinner", {0.5f, 0.5f}, {0, 140}, {180, 180});
  root->gameObject()->SetActive(false);
  return root->gameObject();
}

}  // namespace

// `data` may be null: the shop then keeps the dataShopSkin it was built with and the top bar gets
// a null playerData. The new controller is not handed to screens::SetUi here; that is a separate
// step.
UiController* UiController::Build(PlayerDataManager* data) {
  eng::GameObject* holder = eng::NewObject("UiController");
  auto* ui = holder->AddComponent<UiController>();

  eng::ui::RectTransform* screens = NewCanvas("ScreensCanvas", 10, &holder->transform());
  ui->UiMainLobby = game::UiMainLobby::Build(screens);
  ui->UiWin = game::UiWin::Build(screens);
  ui->UiLose = game::UiLose::Build(screens);
  ui->PopupRewardEndGame = game::PopupRewardEndGame::Build(screens);
  ui->DestroyGunRewardPopup = game::DestroyGunRewardPopup::Build(screens);
  SkinCharacterController* preview = SkinCharacterController::Build();
  ui->ShopCharater = ShopCharacter::Build(screens, preview);
  if (data && data->DataShopSkin) ui->ShopCharater->dataShopSkin = *data->DataShopSkin;

  // Takes the lobby as its argument, so it has to come after UiMainLobby::Build.
  RewardOnlineButton::Build(ui->UiMainLobby.get());  // the lobby's online button fills

  eng::ui::RectTransform* top = NewCanvas("TopCanvas", 20, &holder->transform());
  TutorialHand* hand = TutorialHand::Build(top);
  ui->ObjTutHand = hand->gameObject();
  // This extra node lets the top bar's parent be switched off while playerData is set, without
  // touching the tutorial hand beside it.
  eng::ui::RectTransform* topRoot = game::ui::Fill("TopRoot", top);
  topRoot->gameObject()->SetActive(false);  // the top bar wakes with its player data set
  ui->UiTop = game::UiTop::Build(topRoot);
  ui->UiTop->playerData = data;
  topRoot->gameObject()->SetActive(true);
  ui->ShopCharater->uiTop = ui->UiTop;
  // Settings over the top bar, so its buttons do not reach through.
  ui->UISetting = game::UISetting::Build(top);

  // The idle-reward pop-ups over the screens and the top bar's hints: the
  // offline one opens at start-up, before the lobby it must stay above is
  // shown. Under the overlay, so the message dialog and the loading cover
  // stay on top.
  eng::ui::RectTransform* rewards = NewCanvas("RewardsCanvas", 25, &holder->transform());
  ui->OfflineRewardPopup = game::OfflineRewardPopup::Build(rewards);
  ui->OnlineRewardPopup = game::OnlineRewardPopup::Build(rewards);
  ui->OfflineRewardPopup->lobby = ui->OnlineRewardPopup->lobby = ui->UiMainLobby;

  eng::ui::RectTransform* overlay = NewCanvas("OverlayCanvas", 30, &holder->transform());
  PopupRateGame::Build(overlay);
  ui->Loading = BuildLoading(overlay);
  WaitingCanvas::Build(overlay);
  PopupDialogCanvas::Build(overlay);

  if (eng::GameObject* b = ui->UiTop->btnSetting.get())
    if (auto* button = b->GetComponent<eng::ui::Button>()) {
      // The member UISetting hides the class of that name here, hence game::UISetting. The
      // listener keeps its own Ref and tests it on each click, so an empty one makes the click do
      // nothing.
      eng::Ref<game::UISetting> setting = ui->UISetting;
      button->onClick.AddListener([setting] {
        if (setting) setting->Open();
      });
    }
  return ui;
}

}  // namespace game
