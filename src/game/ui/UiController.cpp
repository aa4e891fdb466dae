#include "game/ui/UiController.h"

#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"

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
}

void UiController::CloseDestroyGunReward() {
  if (DestroyGunRewardPopup) DestroyGunRewardPopup->Show(false, true);
  if (GameManager* gm = GameManager::Instance())
    if (PlayerDataManager* d = gm->GetPlayerDataManager()) d->SetHasDestroyButtonShow(true);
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

void UiController::OpenDestroyGunReward() {
  if (!DestroyGunRewardPopup || DestroyGunRewardPopup->IsShow()) return;
  if (UiWin) UiWin->OnBackPressed();
  DestroyGunRewardPopup->Show(true, true);
}

void UiController::OpenUiWin(int gold) {
  if (!UiWin) return;
  UiWin->Show(true, true);
  UiWin->Init(gold);
}

void UiController::OpenShopCharacter() {
  if (UiTop) UiTop->ShowDestroyButton(false);
  if (ShopCharater) ShopCharater->Show(true, true);
}

void UiController::OpenLoading(bool isLoading) {
  if (Loading) Loading->SetActive(isLoading);
}

void UiController::SetJoystickEnabled(bool on) {
  if (ObjJoyStick) ObjJoyStick->SetActive(on);
}

}  // namespace game
