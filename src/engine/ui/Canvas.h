#pragma once
// Root of a UI tree, drawn over the 3D view (screen-space overlay).
//
// The canvas scales canvas units to pixels from a reference resolution
// (portrait phone, 1080 x 1920 by default): the scale is the geometric blend
// of width ratio and height ratio by matchWidthOrHeight (0 = keep the
// reference width across the screen, 1 = keep the reference height). Its
// own RectTransform covers the screen. Canvases draw in sortOrder (higher
// on top; equal orders in the order they were enabled). A canvas below
// another canvas is an ordinary node of the outer tree. A root canvas that
// fits the safe area covers that area instead of the whole screen, and
// scales from its size.
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UiBehaviour.h"

namespace eng::ui {

class Canvas final : public UiBehaviour {
  ENG_COMPONENT(Canvas)
 public:
  int sortOrder = 0;
  bool scaleWithScreenSize = true;  // false: one canvas unit per pixel
  glm::vec2 referenceResolution{1080.f, 1920.f};
  float matchWidthOrHeight = 0.f;  // 0..1
  // Lays out inside the UI system's safe area (the screen less the status
  // bar, the notch and strips kept for outside views such as a banner);
  // false: over the whole screen, for what draws those views themselves.
  bool fitsSafeArea = true;

  void Fields(FieldVisitor& v) override;

  // Canvas units to pixels for a screen of `screenSize` pixels.
  float ScaleFor(glm::vec2 screenSize) const;
  // The scale of the last layout pass (1 before the first).
  float scaleFactor() const { return scaleFactor_; }

  // Enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& Enabled();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  void Link(RectTransform& rt, bool on) override;
  float scaleFactor_ = 1.f;
};

}  // namespace eng::ui
