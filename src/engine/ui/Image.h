#pragma once
// A sprite (or a plain colour when there is none) stretched over the rect.
//
//   Simple  the sprite over the whole rect (preserveAspect fits it inside)
//   Sliced  nine patches: the sprite's border stays unstretched
//   Filled  only part is shown: fillAmount of the rect, growing from
//           fillOrigin along fillMethod (progress bars, radial timers)
//
// fillOrigin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 the edge the sweep starts from: 0 bottom, 1 right, 2 top, 3 left.
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng::ui {

enum class ImageType : uint8_t { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod : uint8_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image final : public Graphic {
  ENG_COMPONENT(Image)
 public:
  SpritePtr sprite;  // null: plain colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);  // clamped to 0..1

  // Sizes the rect to the sprite's native size (anchors collapse to
  // anchorMin, as a fixed-size element). Nothing without a sprite.
  void SetNativeSize();

  void Fields(FieldVisitor& v) override;
  void Populate(DrawContext& ctx) override;

 private:
  float fillAmount_ = 1.f;
};

// A whole texture (or a part given by uvRect) over the rect.
class RawImage final : public Graphic {
  ENG_COMPONENT(RawImage)
 public:
  std::shared_ptr<const gfx::Image> texture;  // null: plain colour
  gfx::RectF uvRect{0.f, 0.f, 1.f, 1.f};      // normalised, v down (row 0 at the top)

  void Populate(DrawContext& ctx) override;
};

}  // namespace eng::ui
