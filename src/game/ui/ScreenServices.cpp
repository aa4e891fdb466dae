/*
 * Thin wrappers that look a singleton up at each call, do one thing with it if it is there, and
 * otherwise return null or do nothing. Data and Wallet both go through Game, so without a
 * ScreenControl they are null too. Nothing is cached here, so a caller tests the pointer it gets.
 */
#include "game/ui/ScreenServices.h"

#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/services/ads/AdManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/ScreenControl.h"

namespace game::screens {

ScreenControl* Game() { return ScreenControl::Instance(); }

PlayerDataManager* Data() {
  ScreenControl* gm = Game();
  return gm ? gm->GetPlayerDataManager() : nullptr;
}

Profile* Wallet() {
  ScreenControl* gm = Game();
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
  if (ScreenControl* gm = Game()) gm->Resume();
}

void ShowMessage(const std::string& text) {
  if (PopupDialogCanvas* d = PopupDialogCanvas::Instance()) d->Show(text);
}

// Without an ad facade onReward is dropped uncalled, and the returned status is what tells the
// caller.
RewardAdStatus ShowRewardVideo(const std::string& placement, std::function<void(int)> onReward) {
  AdManager* ads = AdManager::Instance();
  RewardAdStatus status =
      ads ? ads->ShowAdsReward(std::move(onReward), placement, true) : RewardAdStatus::NoVideoNoInterstitialReward;
  // Other statuses pass without a message; a caller that cares about them reads the result.
  if (status == RewardAdStatus::NoVideoNoInterstitialReward)
    ShowMessage("No Video!");
  else if (status == RewardAdStatus::NoInternet)
    ShowMessage("No Internet!");
  return status;
}

void ShowInterEndGame(const std::string& placement) {
  if (ScreenControl* gm = Game()) gm->ShowInterAdsEndGame(placement);
}

}  // namespace game::screens
