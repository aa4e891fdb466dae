#pragma once
// Every screen the screen holder keeps.
#include "game/ui/DestroyGunRewardPopup.h"
#include "game/ui/PopupRewardEndGame.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UiLose.h"
#include "game/ui/UiWin.h"
#include "game/ui/rewards/OfflineRewardPopup.h"
#include "game/ui/rewards/OnlineRewardPopup.h"
#include "game/ui/shop/ShopCharacter.h"
