#pragma once
// The screen holder of the main scene: references to the main screens and
// the open and close operations the game states and screens call.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ui/Screens.h"
#include "game/ui/UISetting.h"
#include "game/ui/UiMainLobby.h"
#include "game/ui/UiTop.h"

namespace game {

class PlayerDataManager;
class PopupRateGame;
class TutorialHand;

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
  // Built with the screens; the top bar's settings button opens it.
  eng::Ref<game::UISetting> UISetting;

  void Init() {}
  void CloseDestroyGunReward();
  void OpenUiLose();
  void OpenOfflineReward();
  void OpenOnlineReward();
  void OpenDestroyGunReward();
  void OpenUiWin(int gold);
  void OpenShopCharacter();
  void OpenPopupReward(const RewardEndGame& reward, TypeDialogReward type);
  void OpenLoading(bool isLoading);
  // The on-screen joystick named "Movement".
  void SetJoystickEnabled(bool on);

  // Builds the whole interface of the main scene: a canvas of screens, the
  // top bar's canvas above it and an overlay canvas on top (rating pop-up,
  // message dialog, waiting cover, loading cover). `data` is the player
  // data the top bar follows.
  static UiController* Build(PlayerDataManager* data);

  void Fields(eng::FieldVisitor& v) override;
};

}  // namespace game
