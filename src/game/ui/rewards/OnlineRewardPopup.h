#pragma once
// The online reward: opened from the lobby's online button when its pile is
// at least half the target. It pays the pile as stored ("ONLINE_REWARD_COIN",
// which may have grown since the pop-up opened), or twice that for the video
// "video_reward_online", then empties the pile and restarts its filling.
#include "game/ui/rewards/IdleRewardPopup.h"

namespace game {

class OnlineRewardPopup : public IdleRewardPopup {
  ENG_COMPONENT(OnlineRewardPopup)
 public:
  static OnlineRewardPopup* Build(eng::ui::RectTransform* parent);

 protected:
  int Offer() const override;
  const char* Placement() const override { return "video_reward_online"; }
  void OnOpen() override;
  void AfterPaid() override;
};

}  // namespace game
