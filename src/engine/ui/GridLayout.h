#pragma once
// Arranges the active children of its object in a grid of equal cells, row
// by row from the top-left: each child gets the cell size and a fixed place
// (its own anchors and anchoredPosition are overwritten at every layout
// pass). The block of cells sits in the rect at childAlignment (a fraction
// like an anchor: (0, 1) top-left, (0.5, 0.5) centred). One row of n
// columns makes a horizontal row (key slots, page dots).
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBehaviour.h"

namespace eng::ui {

class GridLayout final : public UiBehaviour {
  ENG_COMPONENT(GridLayout)
 public:
  glm::vec2 cellSize{100.f, 100.f};  // canvas units
  glm::vec2 spacing{0.f, 0.f};       // canvas units between cells
  int columns = 1;                   // >= 1
  glm::vec4 padding{0.f};            // left, bottom, right, top, canvas units
  glm::vec2 childAlignment{0.f, 1.f};

  void Fields(FieldVisitor& v) override {
    v("cellSize", cellSize);
    v("spacing", spacing);
    v("columns", columns);
    v("padding", padding);
    v("childAlignment", childAlignment);
  }

  // Places the children inside `rect` (the object's local rect).
  void Arrange(const Rect& rect);

 private:
  void Link(RectTransform& rt, bool on) override;
};

}  // namespace eng::ui
