#pragma once
// Screen-space quads for the overlay drawn over the 3D view (the UI fills a
// list each frame; the renderer draws it last, in order).
//
// Positions are window pixels, y down. A quad is a parallelogram given by its
// four corners (top-left, top-right, bottom-right, bottom-left of the image),
// so rotated and scaled UI elements need no extra fields. A fill hides part
// of the quad (progress bars, radial timers); it is evaluated per pixel from
// the quad's own coordinates, on the GPU and in RasterizeDrawList alike.
#include <array>
#include <string_view>
#include <vector>

#include "engine/gfx2d/Color.h"
#include "engine/gfx2d/Font.h"
#include "engine/gfx2d/Image.h"

namespace eng::gfx {

enum class FillMethod : uint8_t { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

// Where a fill starts (Quad2D::fillOrigin):
//   Horizontal  0 left, 1 right
//   Vertical    0 bottom, 1 top
//   Radial360   the edge the sweep starts from: 0 bottom, 1 right, 2 top, 3 left

struct Quad2D {
  std::array<glm::vec2, 4> corners{};  // TL, TR, BR, BL in window pixels
  glm::vec2 uv0{0.f, 0.f};             // image uv at TL (v down: row 0 at v = 0)
  glm::vec2 uv1{1.f, 1.f};             // image uv at BR
  Color color{1.f};                    // multiplies the image (straight alpha)
  const Image* image = nullptr;        // nullptr: plain colour
  bool clipped = false;                // discard outside `clip` (window pixels)
  RectF clip;
  FillMethod fill = FillMethod::None;
  float fillAmount = 1.f;     // 0..1
  uint8_t fillOrigin = 0;     // see above
  bool fillClockwise = true;  // Radial360 only

  // An axis-aligned quad covering `r`.
  static Quad2D Rect(const RectF& r, const Color& c = Color(1.f), const Image* img = nullptr);
  void SetRect(const RectF& r);
  // Rotates the corners by `degrees` (clockwise on screen) about `pivot`.
  void Rotate(float degrees, glm::vec2 pivot);
};

// Whether the quad's point at local coordinates (s, t) (0..1 across from the
// left, 0..1 down from the top) is shown by its fill.
bool FillCovers(const Quad2D& q, float s, float t);

class DrawList2D {
 public:
  void Clear() { quads_.clear(); }
  void Reserve(size_t n) { quads_.reserve(n); }
  Quad2D& Add(const Quad2D& q) { return quads_.emplace_back(q); }
  void AddRect(const RectF& r, const Color& c) { Add(Quad2D::Rect(r, c)); }
  void AddImage(const RectF& r, const Image& img, const Color& c = Color(1.f), glm::vec2 uv0 = {0, 0},
                glm::vec2 uv1 = {1, 1});
  // Lays text out inside `box` and appends one quad per glyph (all sharing
  // the font's atlas). Allocates nothing once the glyphs are in the atlas.
  TextSize AddText(Font& font, std::string_view utf8, const RectF& box, const TextStyle& style, VAlign valign,
                   const Color& c, const RectF* clip = nullptr);

  const std::vector<Quad2D>& quads() const { return quads_; }
  size_t size() const { return quads_.size(); }
  bool empty() const { return quads_.empty(); }

 private:
  std::vector<Quad2D> quads_;
  std::vector<GlyphQuad> glyphs_;
};

// Draws the list into a CPU image (nearest-pixel coverage, bilinear image
// sampling, straight-alpha "over" blending), in list order. The software
// reference of what the renderer shows; UI tests use it without a GPU.
void RasterizeDrawList(const DrawList2D& list, Image& target);

}  // namespace eng::gfx
