#pragma once
// Text in the world (floating damage marks, labels): glyph quads in the
// object's XY plane, readable from a camera looking along the object's +Z.
// The mesh is rebuilt only when the text or its settings change.
#include <memory>
#include <string>

#include "engine/gfx2d/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"

namespace eng {

enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class TextMesh final : public Drawable {
  ENG_COMPONENT(TextMesh)
 public:
  TextMesh() = default;
  TextMesh(const TextMesh& o);

  std::string text;
  std::shared_ptr<gfx::Font> font;  // null: the default game font
  float fontSize = 64.f;            // pixels the glyphs are rasterised at
  float characterSize = 1.f;        // world units of one font size (em)
  TextAnchor anchor = TextAnchor::MiddleCenter;
  gfx::HAlign alignment = gfx::HAlign::Center;
  gfx::Color color{1.f};
  // A rim around every glyph, `outlineWidth` ems wide (0: none), in
  // outlineColor; its alpha follows the text's.
  float outlineWidth = 0.f;
  gfx::Color outlineColor{0.f, 0.f, 0.f, 1.f};

  void Fields(FieldVisitor& v) override;
  void Collect(DrawCollector& out, const Camera& camera) override;
  // The current glyph mesh (rebuilt if stale); for tests and bounds.
  const Mesh& mesh();

 private:
  void Rebuild();
  gfx::Font& UsedFont() const;

  std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>("Text");
  std::shared_ptr<Material> material_;
  std::vector<gfx::GlyphQuad> glyphs_;
  // What the mesh was built from.
  std::string builtText_;
  float builtSize_ = -1, builtCharSize_ = -1;
  TextAnchor builtAnchor_ = TextAnchor::MiddleCenter;
  gfx::HAlign builtAlign_ = gfx::HAlign::Center;
  gfx::Color builtColor_{-1.f}, builtOutlineColor_{-1.f};
  float builtOutline_ = -1;
  const gfx::Font* builtFont_ = nullptr;
  uint64_t builtAtlas_ = 0;
};

}  // namespace eng
