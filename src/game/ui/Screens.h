#pragma once
// Every screen the screen holder keeps. The shop and the two idle-reward
// pop-ups are bare screens: the holder opens and closes them, and they carry
// no content of their own.
#include "game/ui/DestroyGunRewardPopup.h"
#include "game/ui/PopupRewardEndGame.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UiLose.h"
#include "game/ui/UiWin.h"

namespace game {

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
