/*
 * Turns a press into a rewarded video request and the reward into a weapon switch. OnPointerDown
 * decides whether a press counts, ShowVideo makes the request, and OnReward switches the weapon
 * and ends in ShowCartridge, which puts the ammunition in place of the picture until ResetButton
 * swaps them back. A reward can arrive with no player present, so that case has its own path.
 */
#include "game/ui/DestroyGunButton.h"

#include "game/core/PlayState.h"
#include "game/data/PlayerDataManager.h"
#include "game/ui/PlayerLink.h"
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
  PlayState* gm = screens::Game();
  if (!gm) return;
  // In the lobby a press counts whatever the player's state.
  if (screens::IsInteractive(screens::Player()) || gm->InLobby()) ShowVideo();
}

void DestroyGunButton::ShowVideo() {
  // A refused tap ends here, before any sound or request.
  if (!tap_.Allow()) return;
  screens::ButtonSound();
  // The video's callback can come after this button is destroyed, so it holds a reference it can
  // test.
  eng::Ref<DestroyGunButton> self = this;
  screens::ShowRewardVideo("video_destroygun_reward", screens::Once([self](int) {
                             if (self) self->OnReward();
                           }));
}

void DestroyGunButton::OnReward() {
  screens::RewardSound();
  PlayerDataManager::Batch grant;  // the weapon and its bullets together
  // The player shows the selection when there is one; otherwise the top bar is told directly.
  PlayState* gm = screens::Game();
  if (PlayerController* player = gm ? screens::Player() : nullptr)
    player->ShowSelectedCartridge(GunTypeName);
  else if (gm && screens::Ui() && screens::Ui()->UiTop)
    screens::Ui()->UiTop->ShowSelectedCartridge(GunTypeName);
  SetUpAnimation(false);
  screens::ChangeToDestroyGun(gm ? screens::Player() : nullptr, GunTypeName, true);
  PlayerDataManager::SetCurrentGun(GunTypeName);
  // Comes last because it reads the stored bullet amount, which must already reflect the switch.
  ShowCartridge();
}

void DestroyGunButton::SetUpAnimation(bool isShow) {
  for (auto& t : tweenAnimations) {
    if (!t) continue;
    if (isShow) {
      t->Play();
    } else {
      t->Pause();
      // Setting the pose by hand gives a stopped button the same size and no turn, wherever the
      // animation had got to.
      t->transform()->SetLocalScale({0.8f, 0.8f, 0.f});
      t->transform()->SetLocalEulerAngles({0.f, 0.f, 0.f});
    }
  }
}

// Undoes ShowCartridge and also reactivates the button itself; the animations are left as they
// are.
void DestroyGunButton::ResetButton() {
  gameObject()->SetActive(true);
  if (destroyGunButtonImg) destroyGunButtonImg->gameObject()->SetActive(true);
  if (destroyCartridgeUI) destroyCartridgeUI->SetActive(false);
}

void DestroyGunButton::ShowCartridge() {
  if (destroyGunButtonImg) destroyGunButtonImg->gameObject()->SetActive(false);
  if (destroyCartridgeUI) destroyCartridgeUI->SetActive(true);
  PlayState* gm = screens::Game();
  screens::ShowCartridgeOn(gm ? screens::Player() : nullptr, destroyCartridgeItemsUI, destroyCartridgeUI.get(),
                           destroyGunButtonImg.get(), PlayerDataManager::GetDestroyBulletAmount());
}

}  // namespace game
