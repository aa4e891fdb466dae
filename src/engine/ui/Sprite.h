#pragma once
// A region of a texture used by Image: which pixels, and the border that a
// sliced image keeps unstretched. Sprites are shared, immutable descriptions;
// the texture itself may be updated by its owner (the renderer re-uploads it
// by version).
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/gfx2d/Color.h"
#include "engine/gfx2d/Image.h"

namespace eng::ui {

struct Sprite {
  std::shared_ptr<const gfx::Image> texture;
  gfx::RectF rect;            // pixels of the texture, y down; empty = the whole texture
  glm::vec4 border{0.f};      // left, bottom, right, top in texture pixels (sliced images)
  float pixelsPerUnit = 1.f;  // texture pixels per canvas unit (native size)
  std::string name;

  // The texture region, the whole texture when `rect` is empty.
  gfx::RectF Region() const;
  // Texture uv of the region's top-left and bottom-right corners.
  glm::vec2 Uv0() const;
  glm::vec2 Uv1() const;
  // Texture pixels per canvas unit, 1 when unset or invalid.
  float PixelsPerUnit() const { return pixelsPerUnit > 0.f ? pixelsPerUnit : 1.f; }
  // Size in canvas units at the native scale.
  glm::vec2 NativeSize() const { return glm::vec2(Region().w, Region().h) / PixelsPerUnit(); }

  static std::shared_ptr<const Sprite> Create(std::shared_ptr<const gfx::Image> texture, gfx::RectF rect = {},
                                              glm::vec4 border = glm::vec4(0.f), std::string name = {});
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace eng::ui
