#pragma once
// Turns downloaded bytes into a texture the UI can draw. The bytes come from
// the network: the decoder refuses anything that is not a whole PNG, JPEG or
// GIF (first frame) of sane size, and never trusts a length it was told.
#include <string>
#include <string_view>

namespace eng::gfx {
class Image;
}

namespace platform {

class IImageDecoder {
 public:
  virtual ~IImageDecoder() = default;
  // Decodes `bytes` into `out` (RGBA). False, with `error` set and `out`
  // untouched, when the bytes are not an image this decoder accepts.
  virtual bool Decode(std::string_view bytes, eng::gfx::Image& out, std::string* error) const = 0;
};

}  // namespace platform
