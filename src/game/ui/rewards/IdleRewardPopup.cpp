/*
 * Runs one claim of a coin offer, from opening to payment. Show arms a fresh opening, then either
 * ReceiveCoin pays the offer at once or ShowVideo asks for a video whose answer reaches OnReward
 * and pays double. Both routes end in Pay, which also closes the pop-up. They share paid_, which
 * stops a second payment, and opening_, which ties a video's answer to the opening that asked for
 * it.
 */
#include "game/ui/rewards/IdleRewardPopup.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiMainLobby.h"

namespace game {

void IdleRewardPopup::Fields(eng::FieldVisitor& v) {
  UICanvas::Fields(v);
  v("x2RewardBtn", x2RewardBtn);
  v("receiveBtn", receiveBtn);
  v("rewardCoinTxt", rewardCoinTxt);
  v("txtGold", txtGold);
  v("lobby", lobby);
  v("panel", panel);
}

// Hooks up only the buttons already assigned, so Lay has to wire the fields before the pop-up
// wakes.
void IdleRewardPopup::Awake() {
  if (x2RewardBtn) x2RewardBtn->onClick.AddListener([this] { ShowVideo(); });
  if (receiveBtn) receiveBtn->onClick.AddListener([this] { ReceiveCoin(); });
}

void IdleRewardPopup::Show(bool _isShown, bool isHideMain) {
  // Worked out before UICanvas::Show runs; a repeated Show(true) while the pop-up is up must not
  // clear paid_ and allow a second claim.
  const bool opening = _isShown && !isShow;
  if (opening) {
    paid_ = false;
    ++opening_;
    videoTap_.Reset();
    OnOpen();
    if (txtGold) txtGold->SetText(std::to_string(PlayerDataManager::GetGold()));
  }
  UICanvas::Show(_isShown, isHideMain);
  if (opening) ui::PopIn(panel.get());
}

// Callers work out the amount before the call, because AfterPaid may use up the offer it was read
// from.
void IdleRewardPopup::Pay(int coins, std::string_view source) {
  paid_ = true;
  // The coins and the emptied offer are stored together: never paid twice, never lost.
  PlayerDataManager::Batch payment;
  // Without a wallet the sum is made in 64 bits and capped: a balance of INT_MAX - 10 plus 50
  // coins stays at INT_MAX instead of overflowing.
  if (Profile* wallet = screens::Wallet())
    wallet->AddGold(coins, source);
  else
    PlayerDataManager::SetGold(
        static_cast<int>(std::min<int64_t>(int64_t{PlayerDataManager::GetGold()} + coins, INT_MAX)));
  if (txtGold) txtGold->SetText(std::to_string(PlayerDataManager::GetGold()));
  if (lobby) lobby->ResetUpgradeRewardLobby();
  AfterPaid();
  Show(false, true);
}

void IdleRewardPopup::ReceiveCoin() {
  screens::ButtonSound();
  if (paid_ || !isShow) return;
  Pay(Offer(), "idle_reward");
  if (RewardSoundOnReceive()) screens::RewardSound();
}

void IdleRewardPopup::ShowVideo() {
  screens::ButtonSound();
  if (paid_ || !isShow || !videoTap_.Allow()) return;
  eng::Ref<IdleRewardPopup> self = this;
  // The number is copied into the callback: a video asked for in opening 3 and answered in opening
  // 4 pays nothing.
  const uint32_t opening = opening_;
  screens::ShowRewardVideo(Placement(), screens::Once([self, opening](int) {
                             if (self && self->opening_ == opening) self->OnReward();
                           }));
}

// Tests paid_ and isShow again, since the plain claim may have paid and closed the pop-up while
// the video ran. An offer of 120 pays 240.
void IdleRewardPopup::OnReward() {
  if (paid_ || !isShow) return;
  screens::RewardSound();
  Pay(2 * Offer(), "idle_reward_x2");
}

void IdleRewardPopup::Lay(IdleRewardPopup* popup, eng::ui::RectTransform* root, std::string_view title,
                          std::string_view caption) {
  using namespace game::ui;
  Backdrop(root);
  eng::ui::RectTransform* panel = Node("Panel", root, {0.5f, 0.5f}, {0, 20}, {900, 1240});
  AddImage(panel, "panel");
  // The coin under its glow first, so the texts draw over the glow.
  SpinningGlow(panel, {0, 220}, {520, 520});
  ImageNode("Coin", panel, "icon_coin", {0.5f, 0.5f}, {0, 220}, {240, 240});
  eng::ui::Text* head = Label("Title", panel, title, 92, palette::kGold, {0.5f, 1.f}, {0, -105}, {840, 120});
  head->outlineDistance = 7;
  Label("Caption", panel, caption, 46, palette::kWhite, {0.5f, 1.f}, {0, -200}, {840, 70});
  eng::ui::Text* amount = Label("RewardCoinTxt", panel, "0", 120, palette::kGold, {0.5f, 0.5f}, {0, 20}, {700, 140});
  amount->outlineDistance = 8;

  // The balance, just under the offer.
  eng::ui::RectTransform* balance = Node("Balance", panel, {0.5f, 0.5f}, {0, -110}, {360, 90});
  AddImage(balance, "pill_dark");
  ImageNode("Coin", balance, "icon_coin", {0.f, 0.5f}, {44, 0}, {70, 70});
  eng::ui::Text* gold = Label("TxtGold", balance, "0", 50, palette::kWhite, {0.5f, 0.5f}, {30, 0}, {240, 70});

  ButtonParts x2 = MakeButton("X2RewardBtn", panel, "btn_orange", {0.5f, 0.f}, {0, 330}, {640, 190}, "x2 COINS", 76);
  // Moves the caption right to leave room for the video icon at the button's left edge.
  x2.caption->rectTransform()->anchoredPosition.x = 50;
  ImageNode("Video", x2.rt, "icon_video", {0.f, 0.5f}, {110, 8}, {120, 90});
  ButtonParts receive = MakeButton("ReceiveBtn", panel, "btn_green", {0.5f, 0.f}, {0, 140}, {440, 140}, "COLLECT", 60);

  popup->x2RewardBtn = x2.button;
  popup->receiveBtn = receive.button;
  popup->rewardCoinTxt = amount;
  popup->txtGold = gold;
  popup->panel = panel;
}

}  // namespace game
