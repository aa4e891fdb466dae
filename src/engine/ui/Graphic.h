#pragma once
// Something the UI draws: a coloured, optionally textured rectangle (Image,
// RawImage) or text (Text). raycastTarget makes it catch pointers even when
// it is fully transparent (a clear full-screen tap area is a normal target).
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx2d/DrawList2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBehaviour.h"

namespace eng::ui {

// What a graphic draws with: its node's geometry and the list being filled.
struct DrawContext {
  gfx::DrawList2D* list = nullptr;
  glm::mat3 toWindow{1.f};  // local canvas units (pivot-relative, y up) -> window pixels (y down)
  Rect rect;                // the node's local rectangle
  gfx::Color color{1.f};    // graphic colour x button tint x canvas-group alpha
  float pixelScale = 1.f;   // window pixels per canvas unit along the node's axes
  bool clipped = false;
  gfx::RectF clip;                                // window pixels
  std::vector<gfx::GlyphQuad>* glyphs = nullptr;  // scratch for text layout

  glm::vec2 ToWindow(glm::vec2 local) const { return glm::vec2(toWindow * glm::vec3(local, 1.f)); }
  // A quad over local rectangle `r` showing `image` between uv0 (top-left)
  // and uv1 (bottom-right).
  gfx::Quad2D& AddQuad(const Rect& r, const gfx::Image* image, glm::vec2 uv0, glm::vec2 uv1, const gfx::Color& c);
};

class Graphic : public UiBehaviour {
 public:
  Graphic() = default;
  Graphic(const Graphic& o) : UiBehaviour(o), color(o.color), raycastTarget(o.raycastTarget) {}

  gfx::Color color{1.f};  // straight RGBA 0..1
  bool raycastTarget = true;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  void Fields(FieldVisitor& v) override {
    v("color", color);
    v("raycastTarget", raycastTarget);
  }

  // Appends this graphic's quads to ctx.list.
  virtual void Populate(DrawContext& ctx) = 0;

  // Colour multiplier of the button that drives this graphic (1 otherwise).
  const gfx::Color& tint() const { return tint_; }

 private:
  friend class Button;
  friend class UiSystem;
  void Link(RectTransform& rt, bool on) override;
  gfx::Color tint_{1.f};
};

}  // namespace eng::ui
