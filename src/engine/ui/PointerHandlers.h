#pragma once
// Pointer events delivered by the UI to components.
//
// A press goes to the topmost raycast target under the pointer and from
// there up the parents to the first object with a component that handles
// it. Release goes to the object that took the press, wherever the pointer
// is then. A click follows a release over the same click handler that was
// under the press, unless a drag began in between (a drag is never a
// click). A drag begins once the pointer has moved dragThreshold pixels from
// the press, at the first object up from the pressed one that handles
// drags; when that is not the press handler (a button inside a scroll
// view), the press handler gets its release at once.
//
// Implement the interfaces on a component, or add a PointerEvents component
// and subscribe to its events.
#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiBehaviour.h"

namespace eng::ui {

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.f};       // screen pixels, bottom-left origin, y up
  glm::vec2 delta{0.f};          // movement since the previous event of this pointer
  glm::vec2 pressPosition{0.f};  // where the press happened
  bool dragging = false;
  bool eligibleForClick = false;
  Ref<GameObject> pointerCurrentRaycast;  // topmost target under the pointer at this event
  Ref<GameObject> pointerPress;           // object that took the press
  Ref<GameObject> pointerDrag;            // object that takes the drag
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Pointer events as callback lists, for objects whose handling lives in
// another component (a transparent tap area feeding a controller). An event
// with no listener does not claim its kind of pointer event, so presses on a
// PointerEvents with only drag listeners still reach a button above it.
class PointerEvents final : public Component,
                            public IPointerDownHandler,
                            public IPointerUpHandler,
                            public IPointerClickHandler,
                            public IBeginDragHandler,
                            public IDragHandler,
                            public IEndDragHandler {
  ENG_COMPONENT(PointerEvents)
 public:
  PointerEvents() = default;
  // Listeners belong to the original's owners: a copy starts with none.
  PointerEvents(const PointerEvents& o) : Component(o) {}

  Event<PointerEventData&> onPointerDown, onPointerUp, onPointerClick, onBeginDrag, onDrag, onEndDrag;

  void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }
  void OnPointerUp(PointerEventData& e) override { onPointerUp.Invoke(e); }
  void OnPointerClick(PointerEventData& e) override { onPointerClick.Invoke(e); }
  void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Invoke(e); }
  void OnDrag(PointerEventData& e) override { onDrag.Invoke(e); }
  void OnEndDrag(PointerEventData& e) override { onEndDrag.Invoke(e); }
};

}  // namespace eng::ui
