#pragma once
// A clickable element. Its target graphic (the Graphic on the same object by
// default) is tinted by state: normal, pressed, or disabled (not
// interactable itself or inside a non-interactable canvas group); while
// pressed it also draws scaled by pressedScale about its pivot. A click
// (press and release over the button, no drag between) of an interactable
// button invokes onClick.
#include "engine/core/Event.h"
#include "engine/gfx2d/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace eng::ui {

// Click listeners; RemoveListener takes the id AddListener returned.
class ButtonClickedEvent {
 public:
  ListenerId AddListener(std::function<void()> fn) { return event_.Add(std::move(fn)); }
  void RemoveListener(ListenerId id) { event_.Remove(id); }
  void RemoveAllListeners() { event_.Clear(); }
  size_t listenerCount() const { return event_.Count(); }
  void Invoke() { event_.Invoke(); }

 private:
  Event<> event_;
};

class Button final : public UiBehaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
  ENG_COMPONENT(Button)
 public:
  Button() = default;
  // Listeners belong to the original's owners: a copy starts with none.
  Button(const Button& o);

  ButtonClickedEvent onClick;
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // null: the Graphic on this object
  gfx::Color normalColor{1.f};
  gfx::Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  gfx::Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.95f;

  // Interactable itself and allowed by every canvas group above (as of the
  // last layout pass).
  bool IsInteractable() const { return interactable && groupsAllow_; }
  bool isPressed() const { return pressed_; }

  void Fields(FieldVisitor& v) override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  void Link(RectTransform& rt, bool on) override;
  Graphic* Target() const;
  bool pressed_ = false;
  bool groupsAllow_ = true;
};

}  // namespace eng::ui
