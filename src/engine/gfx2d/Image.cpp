/*
 * Holds the pixel storage behind an image: creation, copying, resizing, sampling and PNG input and
 * output. A stored paint function marks pixels that are still pending. Code that needs the current
 * pixels calls Realize() first, while Reset, Load and the assignments drop the target's old
 * function. Contents can move between images but ids cannot, so an assignment shows up as a higher
 * version under the same id.
 */
#include "engine/gfx2d/Image.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace eng::gfx {
namespace {
// Relaxed order is enough because only uniqueness matters; no other data is published through the
// counter.
uint64_t NextId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Image::Image() : id_(NextId()) {}

Image::Image(int width, int height, Color fill) : id_(NextId()) { Reset(width, height, fill); }

std::shared_ptr<Image> Image::Lazy(int width, int height, std::function<void(Image&)> paint) {
  auto img = std::make_shared<Image>();
  img->width_ = std::max(0, width);
  img->height_ = std::max(0, height);
  img->paint_ = std::move(paint);
  // With an empty function nothing would ever allocate the pixels, so they are made transparent
  // black right away.
  if (!img->paint_) img->Reset(img->width_, img->height_);
  return img;
}

void Image::PaintNow() const {
  // The function is taken out and paint_ cleared before it runs: painting goes through data(),
  // Fill() and the like, which call Realize(), and a function still in place would recurse.
  auto paint = std::move(paint_);
  paint_ = nullptr;
  pixels_.assign(static_cast<size_t>(width_) * height_, Rgba8{});
  // The image is only reachable through const here when a reader asked first;
  // it was made mutable (Lazy makes a non-const image), so painting it is sound.
  paint(const_cast<Image&>(*this));
  ++version_;
}

Image::Image(const Image& o)
    : smooth(o.smooth),
      repeat(o.repeat),
      width_(o.width_),
      height_(o.height_),
      id_(NextId()),
      pixels_((o.Realize(), o.pixels_)) {}

Image& Image::operator=(const Image& o) {
  if (this != &o) {
    o.Realize();
    paint_ = nullptr;
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = o.pixels_;
    smooth = o.smooth;
    repeat = o.repeat;
    ++version_;
  }
  return *this;
}

Image::Image(Image&& o) noexcept
    : smooth(o.smooth),
      repeat(o.repeat),
      width_(o.width_),
      height_(o.height_),
      id_(NextId()),
      pixels_(std::move(o.pixels_)),
      paint_(std::move(o.paint_)) {
  // A moved-from std::function may still hold something, so it is cleared explicitly; otherwise
  // the emptied source could count as unpainted.
  o.paint_ = nullptr;
  o.width_ = o.height_ = 0;
  ++o.version_;
}

Image& Image::operator=(Image&& o) noexcept {
  if (this != &o) {
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = std::move(o.pixels_);
    paint_ = std::move(o.paint_);
    o.paint_ = nullptr;
    smooth = o.smooth;
    repeat = o.repeat;
    o.width_ = o.height_ = 0;
    ++o.version_;
    ++version_;
  }
  return *this;
}

void Image::Reset(int width, int height, Color fill) {
  // A pending paint must go, or the next read would run it over the new content.
  paint_ = nullptr;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, ToRgba8(fill));
  ++version_;
}

void Image::Resize(int width, int height, Color fill) {
  // The old pixels are about to be copied, so a lazy image has to paint at its old size first.
  Realize();
  width = std::max(0, width);
  height = std::max(0, height);
  std::vector<Rgba8> next(static_cast<size_t>(width) * height, ToRgba8(fill));
  const int cw = std::min(width, width_), ch = std::min(height, height_);
  // Rows are copied one by one because the row stride changes with the width.
  for (int y = 0; y < ch; ++y) std::memcpy(&next[static_cast<size_t>(y) * width], row(y), cw * sizeof(Rgba8));
  pixels_ = std::move(next);
  width_ = width;
  height_ = height;
  ++version_;
}

void Image::Fill(Color c) {
  Realize();
  std::fill(pixels_.begin(), pixels_.end(), ToRgba8(c));
  ++version_;
}

Rgba8 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  Realize();
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

// Leaves version_ alone, so the caller calls Touch() after a batch of writes.
void Image::Set(int x, int y, Rgba8 p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Realize();
  pixels_[static_cast<size_t>(y) * width_ + x] = p;
}

Color Image::Sample(float u, float v) const {
  if (empty()) return Color(0.f);
  Realize();
  // Pixel centres sit at half coordinates. With width 4, u = 0.5 gives fx = 1.5, an even mix of
  // pixels 1 and 2; u = 0 gives -0.5, and both neighbours clamp to pixel 0.
  const float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  const float x0f = std::floor(fx), y0f = std::floor(fy);
  const float tx = fx - x0f, ty = fy - y0f;
  auto px = [&](int x, int y) {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return ToColor(pixels_[static_cast<size_t>(y) * width_ + x]);
  };
  const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
  const Color top = glm::mix(px(x0, y0), px(x0 + 1, y0), tx);
  const Color bottom = glm::mix(px(x0, y0 + 1), px(x0 + 1, y0 + 1), tx);
  return glm::mix(top, bottom, ty);
}

bool Image::WritePng(const std::string& path) const {
  if (empty()) {
    Log::Error(Str("Cannot write an empty image to '", path, "'"));
    return false;
  }
  if (!stbi_write_png(path.c_str(), width_, height_, 4, data(), width_ * 4)) {
    Log::Error(Str("Cannot write PNG '", path, "'"));
    return false;
  }
  return true;
}

bool Image::Load(const std::string& path) {
  int w = 0, h = 0, n = 0;
  // Decodes before any member changes, so a failure leaves the image intact. The 4 forces RGBA
  // whatever the file's own channel count.
  unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!p) {
    Log::Error(Str("Cannot read image '", path, "': ", stbi_failure_reason()));
    return false;
  }
  paint_ = nullptr;
  width_ = w;
  height_ = h;
  pixels_.resize(static_cast<size_t>(w) * h);
  std::memcpy(pixels_.data(), p, pixels_.size() * sizeof(Rgba8));
  stbi_image_free(p);
  ++version_;
  return true;
}

}  // namespace eng::gfx
