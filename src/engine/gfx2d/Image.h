#pragma once
// A CPU image of 8-bit RGBA pixels, row 0 at the top. The renderer uploads an
// image to the GPU once per version: whoever changes the pixels calls Touch()
// (the Painter does it for every shape it draws). A lazy image knows its size
// at once and paints its pixels the first time anything reads or writes them
// (or asks for the version, as the renderer does before an upload), so a run
// that never draws it never pays for painting it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx2d/Color.h"

namespace eng::gfx {

class Image {
 public:
  Image();
  Image(int width, int height, Color fill = Color(0.f));
  // A copy is a different image to the GPU cache: it gets its own id.
  // A `width` x `height` image whose pixels (transparent black at first) are
  // painted by `paint` on first use.
  static std::shared_ptr<Image> Lazy(int width, int height, std::function<void(Image&)> paint);
  Image(const Image& o);
  Image& operator=(const Image& o);
  Image(Image&& o) noexcept;
  Image& operator=(Image&& o) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // Unique per image object for its lifetime; never reused.
  uint64_t id() const { return id_; }
  // Grows whenever the pixels or the size change.
  uint64_t version() const {
    Realize();
    return version_;
  }
  // Whether the pixels exist yet (always, unless the image is lazy).
  bool painted() const { return !paint_; }
  void Realize() const {
    if (paint_) [[unlikely]]
      PaintNow();
  }
  void Touch() { ++version_; }

  // Resizes and fills every pixel; the old content is dropped.
  void Reset(int width, int height, Color fill = Color(0.f));
  // Grows or shrinks keeping the pixels that still fit; new pixels are `fill`.
  void Resize(int width, int height, Color fill = Color(0.f));
  void Fill(Color c);

  Rgba8* data() {
    Realize();
    return pixels_.data();
  }
  const Rgba8* data() const {
    Realize();
    return pixels_.data();
  }
  Rgba8* row(int y) { return data() + static_cast<size_t>(y) * width_; }
  const Rgba8* row(int y) const { return data() + static_cast<size_t>(y) * width_; }
  // Bounds-checked: outside reads transparent black, outside writes do nothing.
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 p);
  // Bilinear sample at normalised coordinates (u right, v down), edges clamped.
  Color Sample(float u, float v) const;

  // Sampling hints for the GPU: linear (default) or nearest filtering, and
  // whether coordinates outside 0..1 repeat (scrolling textures) or clamp.
  bool smooth = true;
  bool repeat = false;

  // Writes a PNG; false (and an error in the log naming the path) on failure.
  bool WritePng(const std::string& path) const;
  // Reads a PNG (or any format stb_image reads) into this image; false and a
  // logged error on failure, leaving the image unchanged.
  bool Load(const std::string& path);

 private:
  void PaintNow() const;
  int width_ = 0, height_ = 0;
  uint64_t id_;
  // Painting a lazy image fills these in from a const accessor.
  mutable uint64_t version_ = 1;
  mutable std::vector<Rgba8> pixels_;
  mutable std::function<void(Image&)> paint_;
};

}  // namespace eng::gfx
