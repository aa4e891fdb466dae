#pragma once
// A text label laid out inside its rect with a TrueType font.
//
// fontSize is in canvas units (it scales with the canvas); words wrap at the
// rect's width unless wrap is off. bestFit picks the largest size between
// minSize and maxSize at which the text fits the rect. An outline draws the
// glyphs in outlineColor shifted by outlineDistance in eight directions
// below the text.
#include <memory>
#include <string>

#include "engine/gfx2d/Font.h"
#include "engine/ui/Graphic.h"

namespace eng::ui {

enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text final : public Graphic {
  ENG_COMPONENT(Text)
 public:
  std::string text;
  std::shared_ptr<gfx::Font> font;  // null: the default game font
  float fontSize = 40.f;            // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1.f;
  bool wrap = true;
  bool bestFit = false;
  float minSize = 10.f, maxSize = 80.f;  // canvas units, bestFit only
  bool outline = false;
  gfx::Color outlineColor{0.f, 0.f, 0.f, 1.f};
  float outlineDistance = 2.f;  // canvas units

  void SetText(std::string_view s) { text.assign(s); }
  gfx::Font& GetFont() const;
  // The size the text is drawn at (fontSize, or the best fit for the rect).
  float EffectiveSize() const;
  // Width and height of the laid-out text in canvas units.
  glm::vec2 PreferredSize() const;

  void Fields(FieldVisitor& v) override;
  void Populate(DrawContext& ctx) override;

 private:
  float FitSize(float width, float height) const;
  // Best-fit cache: refitted only when the text or the rect changes.
  mutable std::string fitText_;
  mutable glm::vec2 fitBox_{-1.f};
  mutable float fitSize_ = 0.f;
};

}  // namespace eng::ui
