#pragma once
// Fitting a view of a fixed shape into a window of any shape: a window wider
// than the view's widest aspect shows the view centred with bars left and
// right (a pillarbox); a narrower window is filled. Pointer positions are
// mapped from the window into the view.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace eng {

// The view inside a `window` of pixels: x, y of its bottom-left corner,
// width, height. `maxAspect` is the widest width / height the view may take.
inline glm::ivec4 FitView(glm::ivec2 window, float maxAspect) {
  const int w = std::max(1, window.x), h = std::max(1, window.y);
  if (!(maxAspect > 0.f) || static_cast<float>(w) <= maxAspect * static_cast<float>(h)) return {0, 0, w, h};
  const int vw = std::max(1, static_cast<int>(std::lround(maxAspect * static_cast<float>(h))));
  return {(w - vw) / 2, 0, vw, h};
}

// A window point (pixels, top-left origin, y down) in view pixels (top-left
// origin, y down); points in the bars fall outside 0..size.
inline glm::vec2 WindowToView(glm::vec2 windowPoint, glm::ivec4 view, int windowHeight) {
  const float top = static_cast<float>(windowHeight - view.y - view.w);
  return {windowPoint.x - static_cast<float>(view.x), windowPoint.y - top};
}

inline bool InsideView(glm::vec2 viewPoint, glm::ivec4 view) {
  return viewPoint.x >= 0.f && viewPoint.y >= 0.f && viewPoint.x < static_cast<float>(view.z) &&
         viewPoint.y < static_cast<float>(view.w);
}

}  // namespace eng
