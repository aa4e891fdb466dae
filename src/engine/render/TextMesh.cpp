/*
 * Turns a string into a mesh of textured quads, one per laid-out glyph, and submits it for
 * drawing. Collect asks mesh() for the geometry, and mesh() calls Rebuild only when a setting, the
 * font or the font's atlas version differs from the values saved by the last build. Unchanged text
 * therefore costs a few comparisons per camera. A new setting that affects the geometry or colours
 * has to join the copy constructor, that comparison and the values saved in Rebuild.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/Shader.h"

namespace eng {

// Copies the settings only; the mesh, material and saved build values stay out, so a copy builds
// its own.
TextMesh::TextMesh(const TextMesh& o)
    : Drawable(o),
      text(o.text),
      font(o.font),
      fontSize(o.fontSize),
      characterSize(o.characterSize),
      anchor(o.anchor),
      alignment(o.alignment),
      color(o.color),
      outlineWidth(o.outlineWidth),
      outlineColor(o.outlineColor) {}

void TextMesh::Fields(FieldVisitor& v) {
  v("text", text);
  v("fontSize", fontSize);
  v("characterSize", characterSize);
  v("anchor", anchor);
  v("alignment", alignment);
  v("color", color);
  v("outlineWidth", outlineWidth);
  v("outlineColor", outlineColor);
}

gfx::Font& TextMesh::UsedFont() const { return font ? *font : gfx::Font::Default(); }

void TextMesh::Rebuild() {
  gfx::Font& f = UsedFont();
  glyphs_.clear();
  gfx::TextStyle st;
  // The lower bound of 1 also keeps the division for k below away from zero.
  st.size = std::max(1.f, fontSize);
  st.align = alignment;
  const gfx::TextSize size = f.Layout(text, st, {0, 0}, glyphs_);
  // Anchor: where the object's origin sits on the text block.
  const int a = static_cast<int>(anchor);
  // For example, anchor 5 gives column 2, row 1, so ax = 1 and ay = 0.5: the origin sits at the
  // right edge, halfway down.
  const int column = a % 3, row = a / 3;  // anchors run left to right, top to bottom
  const float ax = static_cast<float>(column) * 0.5f, ay = static_cast<float>(row) * 0.5f;
  const float k = characterSize / st.size;  // world units per pixel
  const glm::vec2 origin(size.width * ax, size.height * ay);
  Mesh& m = *mesh_;
  m.vertices.clear();
  m.indices.clear();
  const glm::vec3 n(0, 0, -1);
  auto emit = [&](glm::vec2 shift, gfx::Rgba8 c) {
    for (const auto& g : glyphs_) {
      // Pixels are y down; the world is y up.
      const float x0 = (g.rect.x - origin.x) * k + shift.x, x1 = (g.rect.Right() - origin.x) * k + shift.x;
      const float y0 = (origin.y - g.rect.y) * k + shift.y, y1 = (origin.y - g.rect.Bottom()) * k + shift.y;
      const auto b = static_cast<uint32_t>(m.vertices.size());
      m.vertices.push_back({{x0, y0, 0}, n, {g.uv0.x, g.uv0.y}, c});
      m.vertices.push_back({{x1, y0, 0}, n, {g.uv1.x, g.uv0.y}, c});
      m.vertices.push_back({{x1, y1, 0}, n, {g.uv1.x, g.uv1.y}, c});
      m.vertices.push_back({{x0, y1, 0}, n, {g.uv0.x, g.uv1.y}, c});
      m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
  };
  if (outlineWidth > 0.f) {
    // Eight shifted copies under the glyphs draw the rim.
    gfx::Color rim = outlineColor;
    // The rim fades with the text: outline alpha 0.8 and text alpha 0.5 give 0.4.
    rim.a *= color.a;
    const float w = outlineWidth * characterSize;
    for (int i = 0; i < 8; ++i) {
      // 0.785398 radians is 45 degrees, so eight steps close the circle.
      const float angle = static_cast<float>(i) * 0.785398f;
      emit({w * std::cos(angle), w * std::sin(angle)}, gfx::ToRgba8(rim));
    }
  }
  // Emitted last so the glyphs' triangles follow the rim's in the index list; both lie at z = 0.
  emit({0.f, 0.f}, gfx::ToRgba8(color));
  m.Touch();
  if (!material_ || builtFont_ != &f) {
    material_ = std::make_shared<Material>(shaders::Text);
    material_->name = "Text";
    // The font outlives its text (fonts are shared and long-lived).
    material_->SetMainTexture(Texture(Texture(), &f.atlas()));
  }
  builtText_ = text;
  builtSize_ = fontSize;
  builtCharSize_ = characterSize;
  builtAnchor_ = anchor;
  builtAlign_ = alignment;
  builtColor_ = color;
  builtOutline_ = outlineWidth;
  builtOutlineColor_ = outlineColor;
  builtFont_ = &f;
  // Read after Layout, so a version change during this build does not count as stale.
  builtAtlas_ = f.atlas().version();
}

const Mesh& TextMesh::mesh() {
  const gfx::Font& f = UsedFont();
  // An atlas reset moves glyphs, so a new atlas version rebuilds too.
  if (builtText_ != text || builtSize_ != fontSize || builtCharSize_ != characterSize || builtAnchor_ != anchor ||
      builtAlign_ != alignment || builtColor_ != color || builtOutline_ != outlineWidth ||
      builtOutlineColor_ != outlineColor || builtFont_ != &f || builtAtlas_ != f.atlas().version())
    Rebuild();
  return *mesh_;
}

void TextMesh::Collect(DrawCollector& out, const Camera&) {
  if (text.empty()) return;
  if (!(out.cullingMask() & (1u << gameObject()->layer()))) return;
  // Must precede the use of material_, which Rebuild creates.
  const Mesh& m = mesh();
  out.AddMesh(m, *material_, transform()->localToWorldMatrix());
}

}  // namespace eng
