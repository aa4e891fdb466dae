/*
 * Looks up each service afresh on every call and hands back a plain pointer, or null when it is
 * absent, so callers test the result. Game() is the root: the screen holder, the rig's parts, the
 * player data and the wallet all come back null without it. The sound and message helpers do
 * nothing when their service is missing.
 */
#include "game/ui/ScreenServices.h"

#include "engine/core/Object.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/core/PlayState.h"
#include "game/core/RunServices.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/services/ads/AdManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/UiController.h"

namespace game::screens {

PlayState* Game() { return PlayState::Instance(); }

UiController* Ui() {
  // Like the rig below: nothing without a live game controller.
  eng::Ref<UiController>* ui = Game() ? RunInstance<UiController>() : nullptr;
  return ui ? ui->get() : nullptr;
}
// Unlike Ui(), this does not ask for a game controller, so the holder can be set before one is
// live; without a slot the call has no effect.
void SetUi(UiController* ui) {
  if (eng::Ref<UiController>* slot = RunInstance<UiController>()) *slot = ui;
}

namespace {
PlayerRig* Rig() { return Game() ? PlayerRig::Get() : nullptr; }
}  // namespace
PlayerController* Player() {
  PlayerRig* rig = Rig();
  return rig ? rig->player.get() : nullptr;
}
CameraController* MainCamera() {
  PlayerRig* rig = Rig();
  return rig ? rig->camera.get() : nullptr;
}
TimeController* Time() {
  PlayerRig* rig = Rig();
  return rig ? rig->time.get() : nullptr;
}

PlayerDataManager* Data() {
  PlayState* gm = Game();
  return gm ? gm->GetPlayerDataManager() : nullptr;
}

Profile* Wallet() {
  PlayState* gm = Game();
  return gm ? gm->GetProfile() : nullptr;
}

void ButtonSound() {
  if (SoundManager* sm = SoundManager::Instance()) sm->PlaySoundButton();
}
void RewardSound() {
  if (SoundManager* sm = SoundManager::Instance()) sm->PlaySoundReward();
}
void UpgradeSound() {
  if (SoundManager* sm = SoundManager::Instance()) sm->PlayUpgradeSoundFx();
}

void ResumeGame() {
  if (PlayState* gm = Game()) gm->Resume();
}

void ShowMessage(const std::string& text) {
  if (PopupDialogCanvas* d = PopupDialogCanvas::Instance()) d->Show(text);
}

// Without an ad facade onReward never runs and the message is "No Video!". onReward is passed on
// unchanged, so a caller that needs it to run at most once wraps it in Once first.
RewardAdStatus ShowRewardVideo(const std::string& placement, std::function<void(int)> onReward) {
  AdManager* ads = AdManager::Instance();
  RewardAdStatus status =
      ads ? ads->ShowAdsReward(std::move(onReward), placement, true) : RewardAdStatus::NoVideoNoInterstitialReward;
  if (status == RewardAdStatus::NoVideoNoInterstitialReward)
    ShowMessage("No Video!");
  else if (status == RewardAdStatus::NoInternet)
    ShowMessage("No Internet!");
  return status;
}

void ShowInterEndGame(const std::string& placement) {
  if (PlayState* gm = Game()) gm->ShowInterAdsEndGame(placement);
}

}  // namespace game::screens
