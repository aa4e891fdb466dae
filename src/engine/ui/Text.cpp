/*
 * Turns a string into textured glyph quads inside a rect, choosing the font size first when
 * bestFit is on. Populate lays the text out in window pixels, shifts the block according to the
 * alignment and converts each glyph back to canvas units with y up. EffectiveSize and Populate
 * share FitSize, which remembers its last answer because measuring repeatedly is costly.
 */
#include "engine/ui/Text.h"

#include <cmath>

namespace eng::ui {

namespace {
// The anchors form a grid three wide, so the remainder by 3 is the column and the quotient the
// row: LowerCenter is 7, column 1, row 2. Reordering TextAnchor would break this and the two
// functions below.
gfx::HAlign HorizontalOf(TextAnchor a) {
  switch (static_cast<int>(a) % 3) {
    case 0: return gfx::HAlign::Left;
    case 1: return gfx::HAlign::Center;
    default: return gfx::HAlign::Right;
  }
}
// 0 top, 0.5 middle, 1 bottom: the share of the spare height above the text.
float VerticalShare(TextAnchor a) {
  const int row = static_cast<int>(a) / 3;  // anchors run left to right, top to bottom
  return static_cast<float>(row) * 0.5f;
}
float HorizontalShare(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
}  // namespace

gfx::Font& Text::GetFont() const { return font ? *font : gfx::Font::Default(); }

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("text", text);
  v("fontSize", fontSize);
  v("alignment", alignment);
  v("lineSpacing", lineSpacing);
  v("wrap", wrap);
  v("bestFit", bestFit);
  v("minSize", minSize);
  v("maxSize", maxSize);
  v("outline", outline);
  v("outlineColor", outlineColor);
  v("outlineDistance", outlineDistance);
}

float Text::FitSize(float width, float height) const {
  // fitBox_ starts at (-1, -1), which differs from every box of non-negative size, so the first
  // such call measures.
  if (fitText_ == text && fitBox_ == glm::vec2(width, height)) return fitSize_;
  gfx::Font& f = GetFont();
  gfx::TextStyle st;
  st.lineSpacing = lineSpacing;
  st.maxWidth = wrap ? width : 0.f;
  // Largest whole size that fits; sizes below minSize are not tried.
  int lo = static_cast<int>(std::ceil(minSize)), hi = static_cast<int>(std::floor(maxSize));
  int best = lo;
  // Bisection relies on no larger size fitting where a smaller one fails. For 10 to 80 it tries
  // 45, then 63 if that fits or 27 if not. When nothing fits, best stays at the lowest size.
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    st.size = static_cast<float>(mid);
    const gfx::TextSize ts = f.Measure(text, st);
    if (ts.width <= width + 0.5f && ts.height <= height + 0.5f)
      best = mid, lo = mid + 1;
    else
      hi = mid - 1;
  }
  fitText_ = text;
  fitBox_ = {width, height};
  fitSize_ = static_cast<float>(best);
  return fitSize_;
}

float Text::EffectiveSize() const {
  if (!bestFit) return fontSize;
  const RectTransform* rt = rectTransform();
  if (!rt) return fontSize;
  const Rect r = rt->rect();
  return FitSize(r.width, r.height);
}

glm::vec2 Text::PreferredSize() const {
  gfx::TextStyle st;
  st.size = EffectiveSize();
  st.lineSpacing = lineSpacing;
  const RectTransform* rt = rectTransform();
  st.maxWidth = wrap && rt ? rt->rect().width : 0.f;
  const gfx::TextSize ts = GetFont().Measure(text, st);
  return {ts.width, ts.height};
}

void Text::Populate(DrawContext& ctx) {
  if (text.empty() || !ctx.glyphs) return;
  const Rect& r = ctx.rect;
  const float k = ctx.pixelScale > 0 ? ctx.pixelScale : 1.f;  // window pixels per canvas unit
  gfx::Font& f = GetFont();

  // Lay out in pixels (crisp glyphs), then map back into the rect.
  gfx::TextStyle st;
  // The fit is made in canvas units and scaled afterwards, so the pixel scale does not influence
  // which size is chosen.
  st.size = (bestFit ? FitSize(r.width, r.height) : fontSize) * k;
  st.lineSpacing = lineSpacing;
  st.maxWidth = wrap ? r.width * k : 0.f;
  st.align = HorizontalOf(alignment);
  if (st.size <= 0.f) return;
  std::vector<gfx::GlyphQuad>& glyphs = *ctx.glyphs;
  glyphs.clear();
  const gfx::TextSize ts = f.Layout(text, st, {0.f, 0.f}, glyphs);

  // Block offset inside the rect: lines are already aligned within the
  // wrap width; without wrapping the whole block is placed here.
  const float spareX = wrap ? 0.f : r.width * k - ts.width;
  // A rect of 200 units at k = 2 is 400 pixels wide; an unwrapped block of 300 leaves 100, and
  // centring moves it by 50. A block that is too wide has negative spare, so centred text sticks
  // out equally on both sides.
  const float offX = spareX * HorizontalShare(alignment);
  const float offY = (r.height * k - ts.height) * VerticalShare(alignment);
  const gfx::Image* atlas = &f.atlas();

  auto emit = [&](glm::vec2 shift, const gfx::Color& c) {
    for (const gfx::GlyphQuad& g : glyphs) {
      const float x0 = r.xMin() + (g.rect.x + offX) / k + shift.x;
      const float x1 = r.xMin() + (g.rect.Right() + offX) / k + shift.x;
      // Glyph y grows downwards from the top of the block, so it is subtracted from the rect's
      // upper edge.
      const float y0 = r.yMax() - (g.rect.y + offY) / k + shift.y;         // glyph top
      const float y1 = r.yMax() - (g.rect.Bottom() + offY) / k + shift.y;  // glyph bottom
      ctx.AddQuad({x0, y1, x1 - x0, y0 - y1}, atlas, g.uv0, g.uv1, c);
    }
  };
  if (outline && outlineDistance > 0.f) {
    gfx::Color oc = outlineColor;
    // The text's final alpha is applied here too, so the outline fades together with the glyphs.
    oc.a *= ctx.color.a;
    const float d = outlineDistance;
    // The diagonals use 0.7071, about 1 / sqrt(2), so their copies lie as far out as the straight
    // ones.
    static constexpr glm::vec2 kDirs[8] = {{1, 0},
                                           {-1, 0},
                                           {0, 1},
                                           {0, -1},
                                           {0.7071f, 0.7071f},
                                           {-0.7071f, 0.7071f},
                                           {0.7071f, -0.7071f},
                                           {-0.7071f, -0.7071f}};
    for (glm::vec2 dir : kDirs) emit(dir * d, oc);
  }
  emit({0.f, 0.f}, ctx.color);
}

}  // namespace eng::ui
