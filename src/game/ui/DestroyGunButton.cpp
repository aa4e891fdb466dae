#include "game/ui/DestroyGunButton.h"

#include "game/data/PlayerDataManager.h"
#include "game/ui/PlayerLink.h"
#include "game/ui/ScreenControl.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiController.h"
#include "game/ui/UiTop.h"

namespace game {

void DestroyGunButton::Fields(eng::FieldVisitor& v) {
  v("destroyGunButtonImg", destroyGunButtonImg);
  v("destroyCartridgeUI", destroyCartridgeUI);
  v("destroyCartridgeItemsUI", destroyCartridgeItemsUI);
  v("tweenAnimations", tweenAnimations);
  v("GunTypeName", GunTypeName);
}

void DestroyGunButton::OnPointerDown(eng::ui::PointerEventData&) {
  ScreenControl* gm = screens::Game();
  if (!gm) return;
  if (screens::IsInteractive(gm->GetPlayerController()) || gm->InLobby()) ShowVideo();
}

void DestroyGunButton::ShowVideo() {
  if (!tap_.Allow()) return;
  screens::ButtonSound();
  eng::Ref<DestroyGunButton> self = this;
  screens::ShowRewardVideo("video_destroygun_reward", screens::Once([self](int) {
                             if (self) self->OnReward();
                           }));
}

void DestroyGunButton::OnReward() {
  screens::RewardSound();
  PlayerDataManager::Batch grant;  // the weapon and its bullets together
  ScreenControl* gm = screens::Game();
  if (PlayerController* player = gm ? gm->GetPlayerController() : nullptr)
    player->ShowSelectedCartridge(GunTypeName);
  else if (gm && gm->GetUiController() && gm->GetUiController()->UiTop)
    gm->GetUiController()->UiTop->ShowSelectedCartridge(GunTypeName);
  SetUpAnimation(false);
  screens::ChangeToDestroyGun(gm ? gm->GetPlayerController() : nullptr, GunTypeName, true);
  PlayerDataManager::SetCurrentGun(GunTypeName);
  ShowCartridge();
}

void DestroyGunButton::SetUpAnimation(bool isShow) {
  for (auto& t : tweenAnimations) {
    if (!t) continue;
    if (isShow) {
      t->Play();
    } else {
      t->Pause();
      t->transform()->SetLocalScale({0.8f, 0.8f, 0.f});
      t->transform()->SetLocalEulerAngles({0.f, 0.f, 0.f});
    }
  }
}

void DestroyGunButton::ResetButton() {
  gameObject()->SetActive(true);
  if (destroyGunButtonImg) destroyGunButtonImg->gameObject()->SetActive(true);
  if (destroyCartridgeUI) destroyCartridgeUI->SetActive(false);
}

void DestroyGunButton::ShowCartridge() {
  if (destroyGunButtonImg) destroyGunButtonImg->gameObject()->SetActive(false);
  if (destroyCartridgeUI) destroyCartridgeUI->SetActive(true);
  ScreenControl* gm = screens::Game();
  screens::ShowCartridgeOn(gm ? gm->GetPlayerController() : nullptr, destroyCartridgeItemsUI, destroyCartridgeUI.get(),
                           destroyGunButtonImg.get(), PlayerDataManager::GetDestroyBulletAmount());
}

}  // namespace game
