/*
 * Turns pointer events into a button's pressed state and its onClick calls, with presses and
 * clicks gated by IsInteractable().
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace eng::ui {

Button::Button(const Button& o)
    : UiBehaviour(o),
      interactable(o.interactable),
      targetGraphic(o.targetGraphic),
      normalColor(o.normalColor),
      pressedColor(o.pressedColor),
      disabledColor(o.disabledColor),
      pressedScale(o.pressedScale) {}

void Button::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("targetGraphic", targetGraphic);
  v("normalColor", normalColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
  v("pressedScale", pressedScale);
}

Graphic* Button::Target() const {
  if (targetGraphic) return targetGraphic.get();
  return GetComponent<Graphic>();
}

void Button::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}

// Unconditional, so a button locked in mid-press does not stay pressed.
void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnDisable() {
  pressed_ = false;
  // Without this reset, a graphic that stays enabled would keep the last tint the button gave it,
  // since the tint is stored on the graphic.
  if (Graphic* g = Target()) g->tint_ = gfx::Color(1.f);
  UiBehaviour::OnDisable();
}

}  // namespace eng::ui
