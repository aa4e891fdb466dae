#pragma once
// Colours and rectangles shared by the 2D painter, the draw lists and the
// renderer. Colours are straight (not premultiplied) RGBA in 0..1.
#include <algorithm>
#include <cstdint>

#include <glm/glm.hpp>

namespace eng::gfx {

using Color = glm::vec4;

// One 8-bit RGBA pixel as stored in an Image.
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// Adding a half rounds correctly here: the value is clamped to [0, 1] first.
inline uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
}
inline Rgba8 ToRgba8(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
inline Color ToColor(Rgba8 p) { return Color(p.r, p.g, p.b, p.a) / 255.f; }

// Colour from 0xRRGGBB and an alpha.
inline Color Hex(uint32_t rgb, float alpha = 1.f) {
  return Color(((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha);
}

// Axis-aligned rectangle in pixels; y grows downwards (window and image rows).
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  float Right() const { return x + w; }
  float Bottom() const { return y + h; }
  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + w, y + h}; }
  glm::vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool Empty() const { return w <= 0 || h <= 0; }
  RectF Intersect(const RectF& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(Right(), o.Right()), y1 = std::min(Bottom(), o.Bottom());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  RectF Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  friend bool operator==(const RectF&, const RectF&) = default;
};

}  // namespace eng::gfx
