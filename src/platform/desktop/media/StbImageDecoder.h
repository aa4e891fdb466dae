#pragma once
#include "engine/gfx2d/Image.h"
#include "platform/media/ImageDecoder.h"

namespace platform {

// stb_image behind IImageDecoder.
class StbImageDecoder final : public IImageDecoder {
 public:
  static constexpr int kMaxSide = 4096;  // pixels; larger images are refused
  bool Decode(std::string_view bytes, eng::gfx::Image& out, std::string* error) const override;
};

}  // namespace platform
