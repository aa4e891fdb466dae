#pragma once
// The special-weapon offer shown every sixth level.
#include "game/ui/UICanvas.h"

namespace game {

class DestroyGunRewardPopup : public UICanvas {
  ENG_COMPONENT(DestroyGunRewardPopup)
 public:
  // Prepares the offer for the coming level.
  void Init() { ++initCount; }
  int initCount = 0;  // how often the offer was prepared this run
};

}  // namespace game
