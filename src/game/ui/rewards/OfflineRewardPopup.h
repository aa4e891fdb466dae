#pragma once
// The offline reward: offered at start-up once the gift is due (OfflineGift),
// it pays "GOLD_OFFLINE" coins (raised by the profit upgrade), or twice that
// for the video "video_reward_offline". A claim leaves "GOLD_OFFLINE" as it is.
#include "game/ui/rewards/IdleRewardPopup.h"

namespace game {

class OfflineRewardPopup : public IdleRewardPopup {
  ENG_COMPONENT(OfflineRewardPopup)
 public:
  static OfflineRewardPopup* Build(eng::ui::RectTransform* parent);

  void Awake() override;

 protected:
  // The amount as the label shows it.
  int Offer() const override;
  const char* Placement() const override { return "video_reward_offline"; }
  void OnOpen() override;
  void AfterPaid() override;

 private:
  void WriteOffer();
};

}  // namespace game
