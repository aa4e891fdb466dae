#pragma once
// The rectangle of a UI object inside its parent's rectangle.
//
// Units are canvas units (the canvas scales them to pixels), y grows upwards.
// Each corner of the rectangle is tied to a point of the parent's rectangle
// given as a fraction (anchorMin, anchorMax: 0 = left/bottom, 1 = right/top).
// With both anchors equal the object has a fixed size (sizeDelta) and sits at
// anchoredPosition from the anchor point; with anchors apart it stretches
// with the parent, sizeDelta being what it adds to the anchored span. The
// pivot (fraction of the own rectangle) is the point that anchoredPosition
// places and about which the object's Transform rotation (z) and scale act.
//
//   pivot position = parent min + parent size * (anchorMin + (anchorMax - anchorMin) * pivot)
//                    + anchoredPosition
//   size           = parent size * (anchorMax - anchorMin) + sizeDelta
//
// The Transform's localScale and the z of its rotation apply to UI objects
// (tweens of scale and rotation work on them); its localPosition does not:
// move UI objects with anchoredPosition. Children draw after (above) their
// parent and in sibling order.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng::ui {

class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class GridLayout;
class RectMask;

// A rectangle in canvas units, y up.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform final : public Component {
  ENG_COMPONENT(RectTransform)
 public:
  RectTransform() = default;
  // A copy starts unlinked; its UI components link it when they wake.
  RectTransform(const RectTransform& o);

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.f, 0.f};  // canvas units
  glm::vec2 sizeDelta{100.f, 100.f};     // canvas units

  void Fields(FieldVisitor& v) override;

  // ---- Setting up ----
  void SetAnchors(glm::vec2 min, glm::vec2 max) { anchorMin = min, anchorMax = max; }
  // Fills the parent: anchors at the corners, no offsets.
  void Stretch();
  // Fixed size at an anchor point (anchorMin = anchorMax = anchor).
  void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

  // ---- Geometry, always current (computed from the ancestors on demand) ----
  // The own rectangle relative to the pivot (x = -pivot.x * width, ...).
  Rect rect() const;
  glm::vec2 size() const { return rect().size(); }
  // The parent's RectTransform, or null at a root.
  RectTransform* parentRect() const;

  // ---- Screen geometry, from the last UI layout pass ----
  // Screen pixels, bottom-left origin, y up (as pointer positions).
  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec2, 4> ScreenCorners() const;
  Rect ScreenBounds() const;  // axis-aligned bounds in screen pixels
  bool ContainsScreenPoint(glm::vec2 screenPoint) const;
  // Maps a screen point into this rectangle's space (relative to the pivot).
  glm::vec2 ScreenToLocal(glm::vec2 screenPoint) const;
  // Local point (relative to the pivot) to screen pixels.
  glm::vec2 LocalToScreen(glm::vec2 local) const;
  // Whether the last layout pass reached this object (it is under an active
  // canvas and every ancestor is active).
  bool laidOut() const;

  // The root canvas above (or on) this object, or null.
  Canvas* canvas() const;

  // ---- Links to the UI parts on this object (set while they are enabled) ----
  Graphic* graphic() const { return graphic_; }
  CanvasGroup* canvasGroup() const { return group_; }
  Button* button() const { return button_; }
  RectMask* mask() const { return mask_; }
  GridLayout* gridLayout() const { return layout_; }
  Canvas* ownCanvas() const { return canvas_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  friend class Graphic;
  friend class CanvasGroup;
  friend class Button;
  friend class RectMask;
  friend class Canvas;
  friend class GridLayout;

  // Local rectangle given the parent's (both relative to their pivots).
  Rect ComputeRect(const Rect& parent, glm::vec2* pivotPosition) const;

  Graphic* graphic_ = nullptr;
  CanvasGroup* group_ = nullptr;
  Button* button_ = nullptr;
  RectMask* mask_ = nullptr;
  Canvas* canvas_ = nullptr;
  GridLayout* layout_ = nullptr;

  // Written by the layout pass.
  Rect rect_;
  glm::mat3 toScreen_{1.f};  // local (pivot-relative) -> screen pixels, y up
  glm::mat3 fromScreen_{1.f};
  uint64_t layoutPass_ = 0;
  float alpha_ = 1.f;  // product of the canvas groups above
  bool clipped_ = false;
  Rect clip_;  // screen pixels, y up
};

// A new UI object with its RectTransform, under `parent` (or a root of the
// active scene when null).
RectTransform* NewUiObject(std::string name, RectTransform* parent = nullptr);

}  // namespace eng::ui
