/*
 * Turns shapes, shadows and text into blended pixels of one target image. A drawing method works
 * out a bounding rectangle and a function giving the coverage at a pixel centre, then hands both
 * to Shade. Shade walks the pixels left after clipping, asks the Paint for a colour and lets
 * BlendPixel combine it with the stored pixel. Clip and blend mode persist between calls, so they
 * affect whatever is drawn next. Text has the font fill a reused quad buffer first, then takes the
 * same route with the atlas as its source of coverage.
 */
#include "engine/gfx2d/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::gfx {
namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.f;

// Maps a signed distance (negative inside) to coverage over a one-pixel ramp: -0.5 gives 1, 0
// gives 0.5, 0.5 gives 0.
float Coverage(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

float RoundBox(glm::vec2 p, glm::vec2 center, glm::vec2 half, float r) {
  // Folds the point into one quadrant, relative to the centre of the corner arc. With half (10,5),
  // r 2 and a point 10 right of the centre, q is (2,-3) and the result 2 + 0 - 2 = 0, on the edge.
  const glm::vec2 q = glm::abs(p - center) - half + r;
  return glm::length(glm::max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f) - r;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 pa = p - a, ba = b - a;
  const float len2 = glm::dot(ba, ba);
  // A zero-length segment would divide by zero; h = 0 makes it the distance to point a.
  const float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
  return glm::length(pa - ba * h);
}

// Direction of an angle: 0 up, clockwise on screen (y down).
glm::vec2 Dir(float deg) { return {std::sin(deg * kDeg), -std::cos(deg * kDeg)}; }

// A sweep of angles [start, start + sweep] as its two edge directions, so a
// pixel is tested with two cross products instead of an angle of its own.
struct Sweep {
  glm::vec2 a, b;
  bool full, wide;
  Sweep(float start, float sweep) {
    // A negative sweep becomes the same range walked clockwise, which the tests in Contains rely
    // on.
    if (sweep < 0) {
      start += sweep;
      sweep = -sweep;
    }
    // Past a full turn the edge directions repeat (450 degrees has those of 90), so they can't
    // decide and the flag does.
    full = sweep >= 360.f;
    wide = sweep > 180.f;
    a = Dir(start);
    b = Dir(start + sweep);
  }
  static float Cross(glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; }
  // Whether the direction d lies in the sweep (clockwise from a to b).
  bool Contains(glm::vec2 d) const {
    if (full) return true;
    const bool afterA = Cross(a, d) >= 0.f, beforeB = Cross(d, b) >= 0.f;
    // Up to 180 degrees the sweep is the overlap of two half-planes, beyond that their union. For
    // 0 to 270, straight down passes the first test, while up-left fails both and is outside.
    return wide ? (afterA || beforeB) : (afterA && beforeB);
  }
};

float Erfc(float x) { return std::erfc(x); }

}  // namespace

Paint Paint::Linear(glm::vec2 from, const Color& a, glm::vec2 to, const Color& b) {
  Paint p;
  p.kind = Kind::Linear;
  p.p0 = from;
  p.p1 = to;
  p.c0 = a;
  p.c1 = b;
  return p;
}

Paint Paint::Radial(glm::vec2 center, float radius, const Color& inner, const Color& outer) {
  Paint p;
  p.kind = Kind::Radial;
  p.p0 = center;
  p.radius = radius;
  p.c0 = inner;
  p.c1 = outer;
  return p;
}

Color Paint::At(glm::vec2 p) const {
  switch (kind) {
    case Kind::Solid: return c0;
    case Kind::Linear: {
      const glm::vec2 d = p1 - p0;
      const float len2 = glm::dot(d, d);
      // Coinciding end points give c0 everywhere.
      const float t = len2 > 0 ? std::clamp(glm::dot(p - p0, d) / len2, 0.f, 1.f) : 0.f;
      return glm::mix(c0, c1, t);
    }
    case Kind::Radial: {
      // A radius of zero or less gives c1 everywhere.
      const float t = radius > 0 ? std::clamp(glm::length(p - p0) / radius, 0.f, 1.f) : 1.f;
      return glm::mix(c0, c1, t);
    }
  }
  return c0;
}

// Keeps a pointer, so the image must outlive the painter. The clip takes the size the image has
// now; after enlarging the image, call ResetClip to reach the new area.
Painter::Painter(Image& target) : img_(&target) { ResetClip(); }

void Painter::ResetClip() { clip_ = {0, 0, static_cast<float>(img_->width()), static_cast<float>(img_->height())}; }

// Ignores both the clip and the blend mode.
void Painter::Clear(const Color& c) { img_->Fill(c); }

void Painter::BlendPixel(Rgba8& dst, const Color& src, float coverage) {
  const float a = src.a * coverage;
  // Copy must go on even with a transparent source, since that is how it clears pixels.
  if (a <= 0.f && blend_ != Blend::Copy) return;
  Color d = ToColor(dst);
  switch (blend_) {
    case Blend::Over: {
      const float outA = a + d.a * (1.f - a);
      if (outA <= 0.f) return;
      // Colours are stored unmultiplied, so the weighted sum is divided by the resulting alpha.
      // Half-transparent white over opaque black gives 0.5 grey at alpha 1; over a fully
      // transparent pixel the source colour stays unchanged.
      const glm::vec3 rgb = (glm::vec3(src) * a + glm::vec3(d) * d.a * (1.f - a)) / outA;
      d = Color(rgb, outA);
      break;
    }
    case Blend::Copy: d = glm::mix(d, src, coverage); break;
    case Blend::Erase: d.a *= 1.f - a; break;
  }
  dst = ToRgba8(d);
}

// The callable returns coverage from 0 to 1, not a distance, for a pixel centre in image
// coordinates.
template <class Sdf>
void Painter::Shade(RectF bounds, const Paint& p, Sdf&& sdf) {
  // The extra pixel on each side leaves room for the soft edge, which reaches half a pixel past
  // the shape. Intersecting with the image keeps the unchecked row access in range even if the
  // clip is larger.
  const RectF r = bounds.Inset(-1.f).Intersect(clip_).Intersect(
      {0, 0, static_cast<float>(img_->width()), static_cast<float>(img_->height())});
  if (r.Empty()) return;
  const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  const int x1 = static_cast<int>(std::ceil(r.Right())), y1 = static_cast<int>(std::ceil(r.Bottom()));
  // The clip is a hard cut by pixel centre, with cx1 and cy1 inclusive. A clip from 2.6 to 5.2
  // gives cx0 = 3 and cx1 = 4, the pixels with centres 3.5 and 4.5.
  const int cx0 = static_cast<int>(std::ceil(clip_.x - 0.5f)), cy0 = static_cast<int>(std::ceil(clip_.y - 0.5f));
  const int cx1 = static_cast<int>(std::floor(clip_.Right() - 0.5f)),
            cy1 = static_cast<int>(std::floor(clip_.Bottom() - 0.5f));
  for (int y = std::max(y0, cy0); y < y1 && y <= cy1; ++y) {
    Rgba8* row = img_->row(y);
    for (int x = std::max(x0, cx0); x < x1 && x <= cx1; ++x) {
      const glm::vec2 c(x + 0.5f, y + 0.5f);
      const float cov = sdf(c);
      if (cov <= 0.f) continue;
      BlendPixel(row[x], p.At(c), cov);
    }
  }
  // One version step per shape, after its pixels are written, so the renderer uploads the new
  // content.
  img_->Touch();
}

void Painter::FillRoundRect(const RectF& r, float radius, const Paint& p) {
  if (r.Empty()) return;
  const glm::vec2 half(r.w * 0.5f, r.h * 0.5f), center = r.Center();
  // A corner can't exceed half the shorter side: a 20x10 rectangle allows at most 5, which makes
  // its short ends semicircles.
  radius = std::clamp(radius, 0.f, std::min(half.x, half.y));
  Shade(r, p, [&](glm::vec2 c) { return Coverage(RoundBox(c, center, half, radius)); });
}

void Painter::StrokeRoundRect(const RectF& r, float radius, float width, const Paint& p) {
  if (r.Empty() || width <= 0) return;
  const glm::vec2 half(r.w * 0.5f, r.h * 0.5f), center = r.Center();
  radius = std::clamp(radius, 0.f, std::min(half.x, half.y));
  Shade(r.Inset(-width * 0.5f), p,
        [&](glm::vec2 c) { return Coverage(std::abs(RoundBox(c, center, half, radius)) - width * 0.5f); });
}

void Painter::FillCircle(glm::vec2 center, float radius, const Paint& p) {
  if (radius <= 0) return;
  Shade({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, p,
        [&](glm::vec2 c) { return Coverage(glm::length(c - center) - radius); });
}

void Painter::StrokeCircle(glm::vec2 center, float radius, float width, const Paint& p) {
  // A full sweep contains every direction, so the end cap code in Arc is never reached.
  Arc(center, radius, width, 0.f, 360.f, p);
}

void Painter::Arc(glm::vec2 center, float radius, float width, float startDeg, float sweepDeg, const Paint& p,
                  bool roundCaps) {
  if (radius <= 0 || width <= 0 || sweepDeg == 0) return;
  const float half = width * 0.5f, outer = radius + half;
  const float endDeg = startDeg + sweepDeg;
  const glm::vec2 d0 = Dir(startDeg), d1 = Dir(endDeg);
  const glm::vec2 e0 = center + d0 * radius, e1 = center + d1 * radius;
  const Sweep sweep(startDeg, sweepDeg);
  Shade({center.x - outer, center.y - outer, 2 * outer, 2 * outer}, p, [&](glm::vec2 c) {
    const glm::vec2 d = c - center;
    const float ring = std::abs(glm::length(d) - radius) - half;
    if (sweep.Contains(d)) return Coverage(ring);
    float dist;
    if (roundCaps) {
      // Each round cap is a disc of radius half centred on the middle of the ring's end.
      dist = std::min(glm::length(c - e0), glm::length(c - e1)) - half;
    } else {
      // Outside the sweep the nearest point lies on one of the end faces.
      dist = std::min(Segment(c, center + d0 * (radius - half), center + d0 * outer),
                      Segment(c, center + d1 * (radius - half), center + d1 * outer));
      // Stops the soft end from spreading past the ring's inner and outer rims.
      dist = std::max(dist, ring);
    }
    return Coverage(dist);
  });
}

void Painter::FillPie(glm::vec2 center, float radius, float startDeg, float sweepDeg, const Paint& p) {
  if (radius <= 0 || sweepDeg == 0) return;
  const glm::vec2 d0 = Dir(startDeg), d1 = Dir(startDeg + sweepDeg);
  const Sweep sweep(startDeg, sweepDeg);
  Shade({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, p, [&](glm::vec2 c) {
    const glm::vec2 d = c - center;
    const float disc = glm::length(d) - radius;
    // A full disc must skip the edge distances, or a seam would show along the start direction.
    if (std::abs(sweepDeg) >= 360.f) return Coverage(disc);
    const float edges = std::min(Segment(c, center, center + d0 * radius), Segment(c, center, center + d1 * radius));
    // The straight edges count as negative inside the sweep and positive outside. Well within the
    // rim, 0.2 from an edge, coverage is 0.7 inside and 0.3 outside.
    const float dist = sweep.Contains(d) ? std::max(disc, -edges) : std::max(disc, edges);
    return Coverage(dist);
  });
}

void Painter::FillPolygon(std::span<const glm::vec2> pts, const Paint& p) {
  if (pts.size() < 3) return;
  glm::vec2 lo = pts[0], hi = pts[0];
  for (auto q : pts) lo = glm::min(lo, q), hi = glm::max(hi, q);
  Shade({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, p, [&](glm::vec2 c) {
    float dist = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const glm::vec2 a = pts[j], b = pts[i];
      dist = std::min(dist, Segment(c, a, b));
      // Toggles for each edge crossed to the right of the pixel, so an area enclosed twice is a
      // hole. The first comparison counts a shared vertex once and skips horizontal edges, which
      // would divide by zero.
      if ((b.y > c.y) != (a.y > c.y) && c.x < (a.x - b.x) * (c.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
    }
    return Coverage(inside ? -dist : dist);
  });
}

void Painter::StrokePolygon(std::span<const glm::vec2> pts, float width, bool closed, const Paint& p) {
  if (pts.size() < 2 || width <= 0) return;
  glm::vec2 lo = pts[0], hi = pts[0];
  for (auto q : pts) lo = glm::min(lo, q), hi = glm::max(hi, q);
  const float half = width * 0.5f;
  // One pass over the union of the segments, so joints are not blended twice.
  Shade({lo.x - half, lo.y - half, hi.x - lo.x + width, hi.y - lo.y + width}, p, [&](glm::vec2 c) {
    float dist = 1e30f;
    for (size_t i = 1; i < pts.size(); ++i) dist = std::min(dist, Segment(c, pts[i - 1], pts[i]));
    if (closed) dist = std::min(dist, Segment(c, pts.back(), pts.front()));
    // Distance to a segment rounds the joints and open ends by itself.
    return Coverage(dist - half);
  });
}

void Painter::Line(glm::vec2 a, glm::vec2 b, float width, const Paint& p, bool roundCaps) {
  if (width <= 0) return;
  const float half = width * 0.5f;
  const glm::vec2 lo = glm::min(a, b) - half, hi = glm::max(a, b) + half;
  const glm::vec2 axis = b - a;
  const float len = glm::length(axis);
  // The fallback axis avoids dividing by zero when a equals b; with round caps that draws a dot.
  const glm::vec2 u = len > 0 ? axis / len : glm::vec2(1, 0), n(-u.y, u.x), mid = (a + b) * 0.5f;
  Shade({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, p, [&](glm::vec2 c) {
    if (roundCaps) return Coverage(Segment(c, a, b) - half);
    // Flat ends use a box in the line's own axes, stopping exactly at a and b. From (10,10) to
    // (30,10) at width 4 it has half size (10,2) around (20,10).
    const glm::vec2 local(glm::dot(c - mid, u), glm::dot(c - mid, n));
    return Coverage(RoundBox(local, {0, 0}, {len * 0.5f, half}, 0.f));
  });
}

void Painter::FillEllipse(glm::vec2 center, glm::vec2 radii, const Paint& p) {
  if (radii.x <= 0 || radii.y <= 0) return;
  Shade({center.x - radii.x, center.y - radii.y, 2 * radii.x, 2 * radii.y}, p, [&](glm::vec2 c) {
    // First-order distance: the implicit value over its gradient length.
    const glm::vec2 q = (c - center) / radii;
    const float f = glm::length(q) - 1.f;
    const glm::vec2 grad = q / (radii * std::max(glm::length(q), 1e-6f));
    // For radii (10,5), a point 11 right of the centre has f = 0.1 and gradient 0.1, so distance
    // 1. The lower limits avoid dividing by zero at the centre, which comes out fully covered.
    return Coverage(f / std::max(glm::length(grad), 1e-6f));
  });
}

void Painter::Shadow(const RectF& r, float radius, float blur, const Color& c, glm::vec2 offset) {
  if (r.Empty()) return;
  const RectF moved{r.x + offset.x, r.y + offset.y, r.w, r.h};
  const glm::vec2 half(r.w * 0.5f, r.h * 0.5f), center = moved.Center();
  radius = std::clamp(radius, 0.f, std::min(half.x, half.y));
  // The minimum keeps the division below valid at zero blur and leaves a nearly sharp edge.
  const float sigma = std::max(blur * 0.5f, 0.5f);
  Shade(moved.Inset(-2.f * sigma - 1.f), Paint(c), [&](glm::vec2 p) {
    // Gives 0.5 on the edge; with blur 8, sigma is 4 and 4 pixels outside gives about 0.16. The
    // area under the rectangle is filled too, so draw the shadow before the shape.
    return 0.5f * Erfc(RoundBox(p, center, half, radius) / (sigma * std::numbers::sqrt2_v<float>));
  });
}

void Painter::DrawGlyphs(const Font& font, const Color& color) {
  const Image& atlas = font.atlas();
  for (const GlyphQuad& g : glyphs_) {
    const glm::vec2 uvSpan = g.uv1 - g.uv0;
    Shade(g.rect, Paint(color), [&](glm::vec2 c) {
      const glm::vec2 t = (c - g.rect.Min()) / glm::vec2(g.rect.w, g.rect.h);
      // Shade also visits a border pixel around the quad, where sampling could pick up a
      // neighbouring glyph in the atlas.
      if (t.x < 0 || t.y < 0 || t.x > 1 || t.y > 1) return 0.f;
      const glm::vec2 uv = g.uv0 + uvSpan * t;
      return atlas.Sample(uv.x, uv.y).a;
    });
  }
}

TextSize Painter::Text(Font& font, std::string_view utf8, glm::vec2 origin, const TextStyle& style, const Color& c) {
  glyphs_.clear();
  // Layout must run before drawing because it rasterises missing glyphs into the atlas that
  // DrawGlyphs reads.
  const TextSize size = font.Layout(utf8, style, origin, glyphs_);
  DrawGlyphs(font, c);
  return size;
}

TextSize Painter::TextInRect(Font& font, std::string_view utf8, const RectF& box, const TextStyle& style, VAlign valign,
                             const Color& c) {
  glyphs_.clear();
  // The box only guides the layout; text that overflows it is cut by the painter's clip alone.
  const TextSize size = font.LayoutInRect(utf8, style, box, valign, glyphs_);
  DrawGlyphs(font, c);
  return size;
}

}  // namespace eng::gfx
