#pragma once
// The screens the game controller drives. Their content and buttons are
// built with the screens; here they carry what the game flow calls.
#include "game/ui/UICanvas.h"

namespace game {

class UiWin : public UICanvas {
  ENG_COMPONENT(UiWin)
 public:
  int gold = 0;  // the win reward shown by the screen
  void Init(int _gold) { gold = _gold; }
};

class UiLose : public UICanvas {
  ENG_COMPONENT(UiLose)
};

class PopupRewardEndGame : public UICanvas {
  ENG_COMPONENT(PopupRewardEndGame)
};

class OfflineRewardPopup : public UICanvas {
  ENG_COMPONENT(OfflineRewardPopup)
};

class OnlineRewardPopup : public UICanvas {
  ENG_COMPONENT(OnlineRewardPopup)
};

class ShopCharacter : public UICanvas {
  ENG_COMPONENT(ShopCharacter)
};

}  // namespace game
