/*
 * Pays the stored pile through the shared claim flow and then restarts it. Offer reads the stored
 * value at the claim, not the label written on opening; AfterPaid runs once the coins are credited
 * and leaves the reset to the lobby when there is one.
 */
#include "game/ui/rewards/OnlineRewardPopup.h"

#include <string>

#include "game/data/PlayerDataManager.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiMainLobby.h"

namespace game {

void OnlineRewardPopup::OnOpen() {
  if (rewardCoinTxt) rewardCoinTxt->SetText(std::to_string(PlayerDataManager::GetOnlineRewardCoin()));
}

int OnlineRewardPopup::Offer() const { return PlayerDataManager::GetOnlineRewardCoin(); }

void OnlineRewardPopup::AfterPaid() {
  if (lobby)
    lobby->ResetOnlineReward();
  else {
    // The three records are cleared together: a LOOP_FILL of 0 makes the next StartFillButton plan
    // a whole cycle, which must begin from an empty pile and an empty fill.
    PlayerDataManager::SetOnlineRewardCoin(0);
    PlayerDataManager::SetFillValue(0.f);
    PlayerDataManager::SetLoopFill(0);
  }
}

OnlineRewardPopup* OnlineRewardPopup::Build(eng::ui::RectTransform* parent) {
  eng::ui::RectTransform* root = ui::MakeScreenRoot("OnlineRewardPopup", parent);
  auto* popup = root->gameObject()->AddComponent<OnlineRewardPopup>();
  Lay(popup, root, "ONLINE REWARD", "Coins piled up while you played");
  ui::FinishScreen(root, false);
  return popup;
}

}  // namespace game
