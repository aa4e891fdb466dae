#pragma once
// The end-of-level reward pop-up: offers the skin the reward bar filled up
// towards, taken with a rewarded video or declined. It closes the win screen
// while open and shows it again when it closes.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Enums.h"
#include "game/data/DataRewardEndGame.h"
#include "game/ui/TapGuard.h"
#include "game/ui/UICanvas.h"

namespace game {

class PopupRewardEndGame : public UICanvas {
  ENG_COMPONENT(PopupRewardEndGame)
 public:
  eng::Ref<eng::ui::Image> imgIcon;
  eng::Ref<eng::ui::Button> btnVideo, btnClose, btnClaim;
  eng::Ref<eng::ui::Text> txtCoinReplace;
  eng::Ref<eng::GameObject> objParentRewards;
  RewardEndGame _reward;
  eng::Ref<eng::ui::RectTransform> panel;  // pops in on opening, then ActiveReward

  void Show(bool _isShown, bool isHideMain) override;
  void Init(RewardEndGame reward, TypeDialogReward type);
  void OnClickBtnVideo();
  void OnClickBtnClose();
  void OnRewardedVideo(int x);
  void SetupNextReward();
  void ActiveReward();

  static PopupRewardEndGame* Build(eng::ui::RectTransform* parent);

  void Awake() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  bool rewarded_ = false;  // this offer's reward was given
  screens::TapGuard videoTap_;
};

}  // namespace game
