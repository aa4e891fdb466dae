#pragma once
// Every screen the screen holder keeps. The two idle-reward pop-ups are
// screens of their own module; until it lands they are bare screens here,
// so the holder can open and close them.
#include "game/ui/DestroyGunRewardPopup.h"
#include "game/ui/PopupRewardEndGame.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UiLose.h"
#include "game/ui/UiWin.h"
#include "game/ui/shop/ShopCharacter.h"

namespace game {

class OfflineRewardPopup : public UICanvas {
  ENG_COMPONENT(OfflineRewardPopup)
};

class OnlineRewardPopup : public UICanvas {
  ENG_COMPONENT(OnlineRewardPopup)
};

}  // namespace game
