/*
 * Lets the right mouse button stand in for a finger on the tap area. While enabled it listens to
 * the input system's pointer events, and Handle rebuilds the accepted ones as UI pointer data for
 * the player's press, drag and release handlers. A press has to start on the tap area; held_ then
 * lets the moves and the release through.
 */
#include "game/combat/MouseAim.h"

#include "engine/ui/UiSystem.h"
#include "game/combat/PlayerController.h"

namespace game {

namespace {
constexpr int kRightButton = 1;
}

PlayerController* MouseAim::Player() {
  if (player) return player.get();
  return gameObject()->GetComponent<PlayerController>();
}

void MouseAim::OnEnable() {
  input_ = eng::InputSystem::Current();
  if (!input_) return;
  // The listener holds a Ref instead of a bare this, so an event arriving after the component is
  // destroyed is ignored.
  eng::Ref<MouseAim> self(this);
  listener_ = input_->pointerEvent().Add([self](const eng::PointerEvent& e) {
    if (self) self->Handle(e);
  });
}

void MouseAim::OnDisable() {
  // At shutdown the input system may be gone before the scene.
  if (input_ && listener_ && input_ == eng::InputSystem::Current()) input_->pointerEvent().Remove(listener_);
  input_ = nullptr;
  listener_ = 0;
  held_ = false;
}

void MouseAim::Handle(const eng::PointerEvent& e) {
  if (e.touch) return;
  PlayerController* p = Player();
  if (!p) return;
  eng::ui::PointerEventData data;
  data.pointerId = e.pointerId;
  data.position = e.position;
  data.delta = e.delta;
  data.pressPosition = press_;
  switch (e.phase) {
    case eng::PointerPhase::Down: {
      if (e.button != kRightButton || held_) return;
      // Only where a finger would reach the tap area (in play, not over a control).
      eng::ui::UiSystem* ui = eng::ui::UiSystem::Current();
      eng::GameObject* hit = ui ? ui->Raycast(e.position) : nullptr;
      if (!hit || !p->TapArea || hit != p->TapArea.get()) return;
      held_ = true;
      press_ = e.position;
      data.pressPosition = press_;
      p->OnPointerDown(data);
      return;
    }
    case eng::PointerPhase::Move:
      // The tap area is not tested again, so aiming continues when the pointer leaves it.
      if (!held_) return;
      data.dragging = true;
      p->OnDrag(data);
      return;
    case eng::PointerPhase::Up:
    case eng::PointerPhase::Cancel:
      // Releasing the left button during a hold does not fire; a Cancel ends the hold whatever its
      // button.
      if (!held_ || (e.phase == eng::PointerPhase::Up && e.button != kRightButton)) return;
      held_ = false;
      p->OnPointerUp(data);
      return;
  }
}

}  // namespace game
