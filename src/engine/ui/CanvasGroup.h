#pragma once
// Fades and locks a whole subtree: alpha multiplies every graphic below;
// interactable false makes every button below ignore presses; blocksRaycasts
// false lets pointers pass through the subtree. A subtree whose combined
// alpha is 0 is invisible and takes no pointer hits either.
#include "engine/ui/UiBehaviour.h"

namespace eng::ui {

class CanvasGroup final : public UiBehaviour {
  ENG_COMPONENT(CanvasGroup)
 public:
  float alpha = 1.f;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void Fields(FieldVisitor& v) override {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
  }

 private:
  void Link(RectTransform& rt, bool on) override;
};

// Axis-aligned clipping of the subtree to this object's screen bounds, for
// drawing and for pointer hits (scroll view viewports).
class RectMask final : public UiBehaviour {
  ENG_COMPONENT(RectMask)
 private:
  void Link(RectTransform& rt, bool on) override;
};

}  // namespace eng::ui
