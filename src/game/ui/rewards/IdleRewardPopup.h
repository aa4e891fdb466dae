#pragma once
// What the offline and the online reward pop-ups share: an amount of coins
// on offer, claimed as it is (receiveBtn) or doubled by a rewarded video
// (x2RewardBtn), then the balance shown, the lobby's upgrade buttons
// redrawn and the pop-up closed.
//
// One opening pays once: a second tap on either button, a video answered
// after the plain claim, or a service that answers a video twice pays
// nothing more. A video that is not served or is closed early pays nothing
// and leaves both buttons working.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/TapGuard.h"
#include "game/ui/UICanvas.h"

namespace game {

class UiMainLobby;

class IdleRewardPopup : public UICanvas {
 public:
  // ---- Scene wiring ----
  eng::Ref<eng::ui::Button> x2RewardBtn;   // double by video
  eng::Ref<eng::ui::Button> receiveBtn;    // claim
  eng::Ref<eng::ui::Text> rewardCoinTxt;   // the amount on offer
  eng::Ref<eng::ui::Text> txtGold;         // the player's balance after a claim
  eng::Ref<UiMainLobby> lobby;             // its upgrade buttons follow the balance
  eng::Ref<eng::ui::RectTransform> panel;  // pops in on opening

  void Show(bool _isShown, bool isHideMain) override;
  // Button handlers.
  void ReceiveCoin();
  void ShowVideo();
  // The video's reward: twice the offer.
  void OnReward();

  void Awake() override;
  void Fields(eng::FieldVisitor& v) override;

 protected:
  // The coins on offer now.
  virtual int Offer() const = 0;
  // Rewarded-video placement of the doubling.
  virtual const char* Placement() const = 0;
  // Before the pop-up shows (each opening); writes the offer's label.
  virtual void OnOpen() {}
  // After a claim has been paid, before the pop-up closes.
  virtual void AfterPaid() {}
  // Whether the plain claim plays the reward sound (the doubling always does).
  virtual bool RewardSoundOnReceive() const { return true; }

  // Lays out the pop-up under `root` (title, caption, coin, amount, balance,
  // the two buttons) and wires its fields.
  static void Lay(IdleRewardPopup* popup, eng::ui::RectTransform* root, std::string_view title,
                  std::string_view caption);

 private:
  void Pay(int coins, std::string_view source);

  bool paid_ = false;
  uint32_t opening_ = 0;  // a video answer for an earlier opening pays nothing
  screens::TapGuard videoTap_;
};

}  // namespace game
