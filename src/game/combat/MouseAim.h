#pragma once
// Desktop play with a mouse: the right button does what a held finger on the
// tap area does (press raises the scope, moving aims, release fires), while
// the left button keeps working as a touch. A right press over a screen's
// control does nothing, as the tap area does not take presses there. The
// wheel sends no events at all.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Input.h"

namespace game {

class PlayerController;

class MouseAim : public eng::Component {
  ENG_COMPONENT(MouseAim)
 public:
  eng::Ref<PlayerController> player;  // null: the one on this object

  // One pointer event as the input system passes it on.
  void Handle(const eng::PointerEvent& e);
  bool held() const { return held_; }

  void OnEnable() override;
  void OnDisable() override;
  void Fields(eng::FieldVisitor& v) override { v("player", player); }

 private:
  PlayerController* Player();
  eng::ListenerId listener_ = 0;
  eng::InputSystem* input_ = nullptr;
  bool held_ = false;
  glm::vec2 press_{0.f};
};

}  // namespace game
