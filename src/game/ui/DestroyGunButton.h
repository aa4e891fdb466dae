#pragma once
// One special-weapon button of the top bar: a press (lobby, or while a shot
// can be aimed) asks for a rewarded video and, once it pays, switches the
// player to this weapon and shows its ammunition in place of the picture.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/TweenAnimation.h"
#include "game/core/Enums.h"
#include "game/ui/TapGuard.h"

namespace game {

class DestroyGunButton : public eng::Component, public eng::ui::IPointerDownHandler {
  ENG_COMPONENT(DestroyGunButton)
 public:
  eng::Ref<eng::ui::Image> destroyGunButtonImg;
  eng::Ref<eng::GameObject> destroyCartridgeUI;
  std::vector<eng::Ref<eng::GameObject>> destroyCartridgeItemsUI;
  std::vector<eng::Ref<eng::ui::TweenAnimation>> tweenAnimations;
  game::GunTypeName GunTypeName = game::GunTypeName::Cannon;

  void OnPointerDown(eng::ui::PointerEventData& eventData) override;
  void ShowVideo();
  void OnReward();
  void SetUpAnimation(bool isShow);
  void ResetButton();
  void ShowCartridge();

  void Fields(eng::FieldVisitor& v) override;

 private:
  screens::TapGuard tap_;
};

}  // namespace game
