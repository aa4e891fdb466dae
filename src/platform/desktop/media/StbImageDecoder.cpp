#include "platform/desktop/media/StbImageDecoder.h"

#include <climits>
#include <cstring>

// A copy of its own, limited to the three formats a creative may use: the
// other readers of stb_image never see network bytes.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace platform {

bool StbImageDecoder::Decode(std::string_view bytes, eng::gfx::Image& out, std::string* error) const {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (bytes.empty()) return fail("no bytes");
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("too many bytes");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  // The header first, so a forged size never makes us allocate.
  if (!stbi_info_from_memory(data, len, &w, &h, &n)) return fail(stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return fail("image size out of range");
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &n, 4);
  if (!pixels) return fail(stbi_failure_reason());
  out.Reset(w, h);
  std::memcpy(out.data(), pixels, static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  out.Touch();
  return true;
}

}  // namespace platform
