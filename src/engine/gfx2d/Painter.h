#pragma once
// Draws anti-aliased shapes, gradients, shadows and text into an Image, for
// sprites and UI pieces built in code. Every shape is evaluated as a signed
// distance at each pixel centre, so edges get exact one-pixel coverage.
//
// Coordinates are image pixels, y down; (0,0) is the top-left corner of the
// top-left pixel. Angles are degrees, 0 pointing up, growing clockwise.
#include <span>
#include <string_view>

#include "engine/gfx2d/Color.h"
#include "engine/gfx2d/Font.h"
#include "engine/gfx2d/Image.h"

namespace eng::gfx {

// What a shape is filled with.
struct Paint {
  enum class Kind : uint8_t { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  Color c0{1.f}, c1{1.f};
  glm::vec2 p0{0.f}, p1{0.f};  // linear: from p0 (c0) to p1 (c1)
  float radius = 1.f;          // radial: c0 at p0, c1 at `radius` from it

  Paint() = default;
  Paint(const Color& c) : c0(c), c1(c) {}  // NOLINT: a colour is a solid paint
  static Paint Solid(const Color& c) { return Paint(c); }
  static Paint Linear(glm::vec2 from, const Color& a, glm::vec2 to, const Color& b);
  static Paint Radial(glm::vec2 center, float radius, const Color& inner, const Color& outer);
  Color At(glm::vec2 p) const;
};

enum class Blend : uint8_t {
  Over,   // source over destination (default)
  Copy,   // replace the destination where covered (blended by coverage)
  Erase,  // reduce the destination's alpha by the coverage
};

class Painter {
 public:
  explicit Painter(Image& target);

  Image& target() { return *img_; }
  void SetBlend(Blend b) { blend_ = b; }
  // Limits drawing to a rectangle (intersected with the image).
  void SetClip(const RectF& r) { clip_ = r; }
  void ResetClip();

  void Clear(const Color& c);

  void FillRect(const RectF& r, const Paint& p) { FillRoundRect(r, 0.f, p); }
  void FillRoundRect(const RectF& r, float radius, const Paint& p);
  // Outline centred on the rectangle's edge.
  void StrokeRoundRect(const RectF& r, float radius, float width, const Paint& p);
  void FillCircle(glm::vec2 center, float radius, const Paint& p);
  // A ring: outline of the circle, `width` wide, centred on the radius.
  void StrokeCircle(glm::vec2 center, float radius, float width, const Paint& p);
  // Part of a ring from `startDeg` over `sweepDeg` (negative: anticlockwise).
  void Arc(glm::vec2 center, float radius, float width, float startDeg, float sweepDeg, const Paint& p,
           bool roundCaps = false);
  // A pie slice from the centre.
  void FillPie(glm::vec2 center, float radius, float startDeg, float sweepDeg, const Paint& p);
  // Even-odd filled polygon (any winding, may be concave).
  void FillPolygon(std::span<const glm::vec2> points, const Paint& p);
  void StrokePolygon(std::span<const glm::vec2> points, float width, bool closed, const Paint& p);
  void Line(glm::vec2 a, glm::vec2 b, float width, const Paint& p, bool roundCaps = true);
  void FillEllipse(glm::vec2 center, glm::vec2 radii, const Paint& p);
  // Soft shadow of a rounded rectangle: Gaussian-like fall-off over `blur`
  // pixels, moved by `offset`.
  void Shadow(const RectF& r, float radius, float blur, const Color& c, glm::vec2 offset = {0, 0});

  // Text with its block's top-left at `origin`.
  TextSize Text(Font& font, std::string_view utf8, glm::vec2 origin, const TextStyle& style, const Color& c);
  // Text aligned inside a rectangle.
  TextSize TextInRect(Font& font, std::string_view utf8, const RectF& box, const TextStyle& style, VAlign valign,
                      const Color& c);

 private:
  template <class Sdf>
  void Shade(RectF bounds, const Paint& p, Sdf&& sdf);
  void BlendPixel(Rgba8& dst, const Color& src, float coverage);
  void DrawGlyphs(const Font& font, const Color& c);

  Image* img_;
  RectF clip_;
  Blend blend_ = Blend::Over;
  std::vector<GlyphQuad> glyphs_;
};

}  // namespace eng::gfx
