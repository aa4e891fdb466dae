#pragma once
// The screen holder of the main scene: references to the main screens and
// the open and close operations the game states and screens call.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ui/DestroyGunRewardPopup.h"
#include "game/ui/Screens.h"
#include "game/ui/UiMainLobby.h"
#include "game/ui/UiTop.h"

namespace game {

class UiController : public eng::Component {
  ENG_COMPONENT(UiController)
 public:
  eng::Ref<game::UiMainLobby> UiMainLobby;
  eng::Ref<game::UiLose> UiLose;
  eng::Ref<game::UiWin> UiWin;
  eng::Ref<game::ShopCharacter> ShopCharater;
  eng::Ref<game::UiTop> UiTop;
  eng::Ref<game::DestroyGunRewardPopup> DestroyGunRewardPopup;
  eng::Ref<game::OfflineRewardPopup> OfflineRewardPopup;
  eng::Ref<game::OnlineRewardPopup> OnlineRewardPopup;
  eng::Ref<game::PopupRewardEndGame> PopupRewardEndGame;
  eng::Ref<eng::GameObject> Loading;
  eng::Ref<eng::GameObject> ObjTutHand;
  eng::Ref<eng::GameObject> ScopeUI;
  eng::Ref<eng::GameObject> ObjJoyStick;

  void Init() {}
  void CloseDestroyGunReward();
  void OpenUiLose();
  void OpenOfflineReward();
  void OpenOnlineReward();
  void OpenDestroyGunReward();
  void OpenUiWin(int gold);
  void OpenShopCharacter();
  void OpenLoading(bool isLoading);
  // The on-screen joystick named "Movement".
  void SetJoystickEnabled(bool on);

  void Fields(eng::FieldVisitor& v) override;
};

}  // namespace game
