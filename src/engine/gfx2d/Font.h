#pragma once
// TrueType fonts on stb_truetype with a glyph atlas.
//
// Glyphs are rasterised on demand into one atlas Image (white, coverage in
// alpha), at a few bucket sizes: text at any pixel size maps to the nearest
// bucket at or above it and its quads are scaled, so tweened sizes do not fill
// the atlas. When a font file cannot be found the font logs an error naming it
// and falls back to a built-in vector font (ASCII only), so the game starts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gfx2d/Color.h"
#include "engine/gfx2d/Image.h"

namespace eng::gfx {

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// How a block of text is laid out.
struct TextStyle {
  float size = 24.f;        // pixel size: ascent minus descent, in pixels
  float maxWidth = 0.f;     // > 0: wrap words at this width in pixels
  float lineSpacing = 1.f;  // multiplier of the font's line height
  HAlign align = HAlign::Left;
};

// One glyph placed on screen: its rectangle and where it sits in the atlas.
struct GlyphQuad {
  RectF rect;          // pixels, y down
  glm::vec2 uv0, uv1;  // atlas uv of the top-left and bottom-right corners
  uint32_t codepoint;
};

struct TextSize {
  float width = 0;   // widest line, pixels
  float height = 0;  // lines x line height, pixels
  int lines = 0;
};

// Decodes one code point from UTF-8 at `i` and advances `i`. Malformed or
// truncated sequences yield U+FFFD and skip one byte.
uint32_t DecodeUtf8(std::string_view s, size_t& i);

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Directories searched (in order) for a font named by a bare file name,
  // before the system's DejaVu directory. A setting of the game.
  static void SetSearchPath(std::vector<std::string> dirs);
  static const std::vector<std::string>& SearchPath();

  // Opens a font by path or file name. Never fails: a font that cannot be
  // found or parsed logs an error naming it and uses the built-in fallback.
  static std::shared_ptr<Font> Open(const std::string& nameOrPath);
  // Shared regular and bold game fonts (DejaVu Sans), opened on first use.
  static Font& Default();
  static Font& Bold();

  // Loads TrueType data; false (and a logged error) if it is not a font.
  bool LoadMemory(std::vector<uint8_t> ttf, std::string name);
  bool LoadFile(const std::string& path);

  const std::string& name() const { return name_; }
  bool isFallback() const { return ttf_.empty(); }

  // ---- Metrics at a pixel size ----
  float Ascent(float size) const;      // baseline below the line top
  float Descent(float size) const;     // below the baseline, positive
  float LineHeight(float size) const;  // baseline to baseline
  float Advance(uint32_t codepoint, float size) const;
  float Kerning(uint32_t a, uint32_t b, float size) const;
  TextSize Measure(std::string_view utf8, const TextStyle& style) const;

  // ---- Layout ----
  // Appends one quad per visible glyph to `out`; the block's top-left is
  // `origin`, lines are aligned inside style.maxWidth (or the widest line).
  // Returns the block's size. Allocates nothing once the atlas holds the
  // glyphs and `out` has capacity.
  TextSize Layout(std::string_view utf8, const TextStyle& style, glm::vec2 origin, std::vector<GlyphQuad>& out);
  // Lays the block out aligned inside `box` (vertical alignment by `valign`;
  // style.maxWidth defaults to the box width when it is 0).
  TextSize LayoutInRect(std::string_view utf8, TextStyle style, const RectF& box, VAlign valign,
                        std::vector<GlyphQuad>& out);

  // Atlas of rasterised glyphs: white with coverage in alpha.
  const Image& atlas() const { return atlas_; }

 private:
  struct Glyph {
    int16_t x = 0, y = 0, w = 0, h = 0;  // atlas rectangle
    float ox = 0, oy = 0;                // top-left offset from the pen at the bucket size
  };
  struct Face;
  static uint64_t Key(uint32_t cp, int bucket) { return (static_cast<uint64_t>(bucket) << 32) | cp; }
  static int Bucket(float size);
  const Glyph& GetGlyph(uint32_t cp, int bucket);
  bool Rasterise(uint32_t cp, int bucket, Glyph& g);
  bool Place(int w, int h, int& x, int& y);
  float Scale(float size) const;
  // Width of one line [begin, end) and the end of the line when wrapping.
  size_t LineEnd(std::string_view s, size_t begin, const TextStyle& st, float& width) const;
  void UseFallback(const std::string& why);

  std::string name_;
  std::vector<uint8_t> ttf_;
  std::unique_ptr<Face> face_;
  Image atlas_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::vector<uint8_t> scratch_;
  bool atlasFullLogged_ = false;
};

}  // namespace eng::gfx
