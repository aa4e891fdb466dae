#pragma once
// Base of the UI components that sit beside a RectTransform (graphics,
// canvas groups, buttons, masks, canvases). While enabled in an active object
// each links itself to its RectTransform, so the UI pass finds a node's parts
// without searching its components every frame. Subclasses that override
// OnEnable or OnDisable call the base.
#include "engine/core/Component.h"

namespace eng::ui {

class RectTransform;

class UiBehaviour : public Component {
 public:
  // The RectTransform on the same object, or null (logged once) if there is
  // none: every UI object needs one.
  RectTransform* rectTransform() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class RectTransform;
  // Sets (on) or clears (off) this component's slot in `rt`.
  virtual void Link(RectTransform& rt, bool on) = 0;
};

}  // namespace eng::ui
