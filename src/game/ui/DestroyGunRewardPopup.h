#pragma once
// The special-weapon offer. Init lends a weapon for the special-weapon level
// (chosen so that two offers in a row differ); when that level is won the
// offer asks to keep the weapon for a rewarded video, or declines it.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/Enums.h"
#include "game/ui/TapGuard.h"
#include "game/ui/UICanvas.h"

namespace game {

class DestroyGunRewardPopup : public UICanvas {
  ENG_COMPONENT(DestroyGunRewardPopup)
 public:
  eng::Ref<eng::ui::Image> imgIcon;
  eng::Ref<eng::ui::Button> noThanksBtn, receiveBtn;
  eng::Ref<eng::GameObject> objParentRewards;
  eng::Ref<eng::ui::RectTransform> panel;  // pops in on opening, then ActiveReward
  game::GunTypeName GunType = game::GunTypeName::Normal;
  std::vector<int> _randomList;

  void Show(bool _isShown, bool isHideMain) override;
  void Init();
  void ShowVideo();
  void OnReward();
  void ClickNoThanks();
  void ActiveReward();

  static DestroyGunRewardPopup* Build(eng::ui::RectTransform* parent);

  void Awake() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  bool answered_ = false;  // kept or declined since it opened
  screens::TapGuard videoTap_;
};

}  // namespace game
