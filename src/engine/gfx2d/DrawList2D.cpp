/*
 * Builds quads for rectangles, images and text, and paints a finished list into a CPU image. Text
 * is laid out by the font into a scratch vector, then each glyph becomes a quad that samples the
 * font's atlas. Quads hold plain pointers to their images, so images and fonts must outlive the
 * use of the list. The painter maps each pixel centre back into the quad's own 0..1 coordinates,
 * and fill, image lookup and blending all work from those.
 */
#include "engine/gfx2d/DrawList2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::gfx {

Quad2D Quad2D::Rect(const RectF& r, const Color& c, const Image* img) {
  Quad2D q;
  q.SetRect(r);
  q.color = c;
  q.image = img;
  return q;
}

void Quad2D::SetRect(const RectF& r) {
  corners = {glm::vec2(r.x, r.y), glm::vec2(r.Right(), r.y), glm::vec2(r.Right(), r.Bottom()),
             glm::vec2(r.x, r.Bottom())};
}

// With y down, a positive angle turns clockwise: at 90 degrees an offset of (1, 0) becomes (0, 1),
// from right to below.
void Quad2D::Rotate(float degrees, glm::vec2 pivot) {
  const float a = degrees * std::numbers::pi_v<float> / 180.f;
  const float c = std::cos(a), s = std::sin(a);
  for (auto& p : corners) {
    const glm::vec2 d = p - pivot;
    p = pivot + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
  }
}

bool FillCovers(const Quad2D& q, float s, float t) {
  if (q.fill == FillMethod::None) return true;
  const float amount = q.fillAmount;
  // Full and empty are settled first, as the inclusive comparisons below would still show the
  // starting edge at amount 0.
  if (amount >= 1.f) return true;
  if (amount <= 0.f) return false;
  switch (q.fill) {
    case FillMethod::Horizontal: return q.fillOrigin == 1 ? s >= 1.f - amount : s <= amount;
    case FillMethod::Vertical:
      // Origin 0 fills from the bottom edge up, 1 from the top down.
      return q.fillOrigin == 0 ? (1.f - t) <= amount : t <= amount;
    case FillMethod::Radial360: {
      // Angle from the centre, 0 up, clockwise on screen.
      float a = std::atan2(s - 0.5f, -(t - 0.5f)) * 180.f / std::numbers::pi_v<float>;
      static constexpr float kStart[4] = {180.f, 90.f, 0.f, 270.f};  // bottom, right, top, left
      const float start = kStart[q.fillOrigin & 3];
      // Degrees swept from the start edge to this point, brought into 0..360. Filling clockwise
      // from the bottom (180), a point at the right (90) gives -90, so 270: it appears once three
      // quarters are filled.
      float rel = q.fillClockwise ? a - start : start - a;
      rel = std::fmod(rel, 360.f);
      if (rel < 0) rel += 360.f;
      return rel <= amount * 360.f;
    }
    case FillMethod::None: break;
  }
  return true;
}

void DrawList2D::AddImage(const RectF& r, const Image& img, const Color& c, glm::vec2 uv0, glm::vec2 uv1) {
  // The reference is into the list's vector, so it must not be used after another Add, which may
  // move the quads.
  Quad2D& q = Add(Quad2D::Rect(r, c, &img));
  q.uv0 = uv0;
  q.uv1 = uv1;
}

TextSize DrawList2D::AddText(Font& font, std::string_view utf8, const RectF& box, const TextStyle& style, VAlign valign,
                             const Color& c, const RectF* clip) {
  glyphs_.clear();
  const TextSize size = font.LayoutInRect(utf8, style, box, valign, glyphs_);
  for (const GlyphQuad& g : glyphs_) {
    Quad2D& q = Add(Quad2D::Rect(g.rect, c, &font.atlas()));
    q.uv0 = g.uv0;
    q.uv1 = g.uv1;
    if (clip) {
      q.clipped = true;
      q.clip = *clip;
    }
  }
  return size;
}

void RasterizeDrawList(const DrawList2D& list, Image& target) {
  const int W = target.width(), H = target.height();
  for (const Quad2D& q : list.quads()) {
    // Corner 0 and the edges to corners 1 and 3 define the mapping; corner 2 only widens the
    // bounding box.
    const glm::vec2 o = q.corners[0], ex = q.corners[1] - o, ey = q.corners[3] - o;
    const float det = ex.x * ey.y - ex.y * ey.x;
    // A quad with no area has no inverse mapping, and the divisions by det below would fail.
    if (std::abs(det) < 1e-8f) continue;
    glm::vec2 lo = q.corners[0], hi = q.corners[0];
    for (auto p : q.corners) lo = glm::min(lo, p), hi = glm::max(hi, p);
    if (q.clipped) {
      lo = glm::max(lo, q.clip.Min());
      hi = glm::min(hi, q.clip.Max());
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))),
              y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
    const int x1 = std::min(W, static_cast<int>(std::ceil(hi.x))), y1 = std::min(H, static_cast<int>(std::ceil(hi.y)));
    for (int y = y0; y < y1; ++y) {
      Rgba8* row = target.row(y);
      for (int x = x0; x < x1; ++x) {
        const glm::vec2 c(x + 0.5f, y + 0.5f);
        if (q.clipped && !q.clip.Contains(c)) continue;
        // Local coordinates by inverting the parallelogram's axes.
        const glm::vec2 d = c - o;
        // For a 20 by 10 rectangle at (10, 10), det is 200; the pixel centre (20.5, 15.5) gives s
        // = 10.5 * 10 / 200 = 0.525 and t = 20 * 5.5 / 200 = 0.55.
        const float s = (d.x * ey.y - d.y * ey.x) / det;
        const float t = (ex.x * d.y - ex.y * d.x) / det;
        // The far edges are excluded, so two quads that share an edge do not both paint a pixel
        // centred on it.
        if (s < 0 || t < 0 || s >= 1 || t >= 1) continue;
        if (!FillCovers(q, s, t)) continue;
        Color src = q.color;
        if (q.image) src *= q.image->Sample(glm::mix(q.uv0.x, q.uv1.x, s), glm::mix(q.uv0.y, q.uv1.y, t));
        if (src.a <= 0) continue;
        Color dst = ToColor(row[x]);
        // Colours are not premultiplied, so the weighted sum is divided by the resulting alpha.
        // Half-transparent white over opaque black gives alpha 1 and grey 0.5.
        const float outA = src.a + dst.a * (1 - src.a);
        const glm::vec3 rgb =
            outA > 0 ? (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1 - src.a)) / outA : glm::vec3(0.f);
        row[x] = ToRgba8(Color(rgb, outA));
      }
    }
  }
  target.Touch();
}

}  // namespace eng::gfx
