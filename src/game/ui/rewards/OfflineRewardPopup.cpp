#include "game/ui/rewards/OfflineRewardPopup.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "game/data/PlayerDataManager.h"
#include "game/ui/UiKit.h"
#include "game/ui/rewards/OfflineGift.h"

namespace game {

void OfflineRewardPopup::Awake() {
  IdleRewardPopup::Awake();
  WriteOffer();
}

// Written again at each opening: a profit upgrade bought since the pop-up was
// made raises the gift it shows.
void OfflineRewardPopup::OnOpen() { WriteOffer(); }

// In the payment's batch: the coins and the used-up gift are stored together.
void OfflineRewardPopup::AfterPaid() { rewards::UseOfflineGift(); }

void OfflineRewardPopup::WriteOffer() {
  if (rewardCoinTxt) rewardCoinTxt->SetText(std::to_string(PlayerDataManager::GetGoldOffline()));
}

int OfflineRewardPopup::Offer() const {
  if (!rewardCoinTxt) return PlayerDataManager::GetGoldOffline();
  const std::string& text = rewardCoinTxt->text;
  int amount = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), amount);
  // Both tests are needed: "120 coins" parses as 120 without an error but stops before the end,
  // while an empty label or a number too large for an int gives an error.
  if (ec != std::errc() || end != text.data() + text.size()) {
    eng::Log::Warning(eng::Str("Offline reward: the label '", text, "' is no amount; paying GOLD_OFFLINE"));
    return PlayerDataManager::GetGoldOffline();
  }
  return amount;
}

OfflineRewardPopup* OfflineRewardPopup::Build(eng::ui::RectTransform* parent) {
  eng::ui::RectTransform* root = ui::MakeScreenRoot("OfflineRewardPopup", parent);
  auto* popup = root->gameObject()->AddComponent<OfflineRewardPopup>();
  Lay(popup, root, "WELCOME BACK!", "Coins earned while you were away");
  ui::FinishScreen(root, false);
  return popup;
}

}  // namespace game
