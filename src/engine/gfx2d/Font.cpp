/*
 * Loads TrueType fonts, measures and wraps text, and turns it into quads that point into a glyph
 * atlas. When no font file can be used, a built-in font of simple strokes takes over, and the
 * metric and drawing code branches on whether a face is loaded. Layout measures first, then walks
 * the same lines again, fetching each glyph from a cache that rasterises it on first use. Glyphs
 * are rasterised at a few fixed sizes and scaled to the wanted one, while advances and kerning use
 * the exact size. The cache, the atlas pixels and the shelf position describe one another and have
 * to be reset together.
 */
#include "engine/gfx2d/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <stb/stb_easy_font.h>

namespace eng::gfx {
namespace {

constexpr int kAtlasSize = 1024;
// Empty pixels kept on each side of a glyph, so bilinear sampling at its edge does not pick up a
// neighbour.
constexpr int kPad = 1;
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

// Sizes glyphs are rasterised at. Text is drawn from the smallest bucket at
// or above its size (scaled down), above the last bucket scaled up.
constexpr int kBuckets[] = {8,  9,  10, 11, 12, 13, 14, 15, 16, 18,  20,  22,  24,  26,  28, 32,
                            36, 40, 44, 48, 56, 64, 72, 80, 96, 112, 128, 160, 192, 224, 256};

// Built-in fallback font units: a glyph cell is 10 units high, the baseline
// at 7 (stb_easy_font's grid); we give it ascent 8 and descent 2 of 10.
constexpr float kFallbackAscent = 0.8f, kFallbackDescent = 0.2f, kFallbackBaseline = 7.f;

// A function-local static is built on first use, so it is ready even when called while other
// globals are being initialised.
std::vector<std::string>& SearchDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

// A no-break space (U+00A0) is not listed, so lines do not wrap at it.
bool IsBreakingSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

}  // namespace

// Metrics are in the font's own units and need Scale(); info points into ttf_, so those bytes must
// live as long as the face.
struct Font::Face {
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
};

// Decodes one code point at `i`, which must be below s.size(), and moves `i` past it. Bytes E2 82
// AC start with 2 as payload, then become 0x82 and 0x20AC. Bad input yields U+FFFD and moves one
// byte only, so decoding picks up again at the next valid character and loops over the text still
// end.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int n = 0;
  uint32_t cp = 0, min = 0;
  if ((c & 0xE0) == 0xC0) {
    n = 1, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 2, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 3, cp = c & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= n; ++k) {
    if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Refuses overlong forms (C0 80 decodes to 0, below the minimum 0x80 for two bytes), values past
  // Unicode's end, and surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += n + 1;
  return cp;
}

// Starts on the fallback font, so a Font can be used before any file is loaded. The atlas is
// transparent white, not black, so sampling across a glyph's edge blends alpha without darkening
// the colour.
Font::Font() : atlas_(kAtlasSize, kAtlasSize, Color(1, 1, 1, 0)) { UseFallback(""); }

Font::~Font() = default;

void Font::SetSearchPath(std::vector<std::string> dirs) { SearchDirs() = std::move(dirs); }
const std::vector<std::string>& Font::SearchPath() { return SearchDirs(); }

// Tries the path as given if it names a folder, then the bare file name in the system folder and
// in each search folder. It does not return null: if all fail, the font stays usable on the
// fallback and the log lists the paths tried.
std::shared_ptr<Font> Font::Open(const std::string& nameOrPath) {
  auto font = std::make_shared<Font>();
  std::vector<std::string> tried;
  auto tryPath = [&](const std::filesystem::path& p) {
    tried.push_back(p.string());
    std::error_code ec;
    // The error_code overload does not throw on a missing path, and the check first keeps LoadFile
    // from logging an error for each folder without the file.
    return std::filesystem::is_regular_file(p, ec) && font->LoadFile(p.string());
  };
  const std::filesystem::path given(nameOrPath);
  if (given.has_parent_path() && tryPath(given)) return font;
  const std::string file = given.filename().string();
  if (tryPath(std::filesystem::path(kSystemFontDir) / file)) return font;
  for (const auto& dir : SearchDirs())
    if (tryPath(std::filesystem::path(dir) / file)) return font;
  std::string where;
  for (const auto& t : tried) where += (where.empty() ? "" : ", ") + t;
  font->UseFallback(nameOrPath);
  Log::Error(Str("Font '", nameOrPath, "' not found (tried ", where, "); using the built-in fallback font"));
  return font;
}

Font& Font::Default() {
  // Opened once, at the first call; search folders set after that have no effect on this font.
  static std::shared_ptr<Font> f = Open("DejaVuSans.ttf");
  return *f;
}

Font& Font::Bold() {
  static std::shared_ptr<Font> f = Open("DejaVuSans-Bold.ttf");
  return *f;
}

bool Font::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(Str("Cannot open font file '", path, "'"));
    return false;
  }
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadMemory(std::move(data), path);
}

// Works on a local face until the data is accepted, so a refused font leaves the current one in
// place.
bool Font::LoadMemory(std::vector<uint8_t> ttf, std::string name) {
  auto face = std::make_unique<Face>();
  const int offset = ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, ttf.data(), offset)) {
    Log::Error(Str("'", name, "' is not a TrueType font"));
    return false;
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  ttf_ = std::move(ttf);
  // stb keeps a pointer into the data; moving a vector keeps its buffer.
  face->info.data = ttf_.data();
  face_ = std::move(face);
  name_ = std::move(name);
  // Cached glyphs belong to the previous face; keeping them would draw its shapes with the new
  // font's metrics.
  glyphs_.clear();
  atlas_.Fill(Color(1, 1, 1, 0));
  shelfX_ = shelfY_ = shelfH_ = 0;
  return true;
}

void Font::UseFallback(const std::string& why) {
  ttf_.clear();
  face_.reset();
  name_ = why.empty() ? "built-in" : why + " (built-in fallback)";
  glyphs_.clear();
  atlas_.Fill(Color(1, 1, 1, 0));
  shelfX_ = shelfY_ = shelfH_ = 0;
}

float Font::Scale(float size) const { return face_ ? stbtt_ScaleForPixelHeight(&face_->info, size) : size / 10.f; }

float Font::Ascent(float size) const { return face_ ? face_->ascent * Scale(size) : kFallbackAscent * size; }
// The font file counts descent as negative, below the baseline; the sign is turned so callers get
// a positive distance.
float Font::Descent(float size) const { return face_ ? -face_->descent * Scale(size) : kFallbackDescent * size; }
float Font::LineHeight(float size) const {
  return face_ ? (face_->ascent - face_->descent + face_->lineGap) * Scale(size) : 1.2f * size;
}

float Font::Advance(uint32_t cp, float size) const {
  if (cp == '\n') return 0;
  if (cp == '\t') return 4 * Advance(' ', size);
  if (face_) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&face_->info, static_cast<int>(cp), &adv, &lsb);
    return adv * Scale(size);
  }
  // The built-in font covers printable ASCII only; other characters take the width of the '?'
  // drawn in their place.
  char s[2] = {static_cast<char>(cp >= 32 && cp < 127 ? cp : '?'), 0};
  return stb_easy_font_width(s) * Scale(size);
}

float Font::Kerning(uint32_t a, uint32_t b, float size) const {
  // Code point 0 stands for no neighbour, so the first character of a line gets no kerning.
  if (!face_ || !a || !b) return 0;
  return stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(a), static_cast<int>(b)) * Scale(size);
}

int Font::Bucket(float size) {
  for (int b : kBuckets)
    if (b >= size - 0.01f) return b;
  return kBuckets[std::size(kBuckets) - 1];
}

// Packs glyphs left to right on shelves as tall as their tallest glyph. Two glyphs 10 wide and 12
// high go to (1, 1) and (13, 1), and the shelf becomes 14 high. False means there is no room left,
// or that the glyph is larger than the whole atlas.
bool Font::Place(int w, int h, int& x, int& y) {
  if (w + 2 * kPad > atlas_.width() || h + 2 * kPad > atlas_.height()) return false;
  if (shelfX_ + w + 2 * kPad > atlas_.width()) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 2 * kPad > atlas_.height()) return false;
  x = shelfX_ + kPad;
  y = shelfY_ + kPad;
  shelfX_ += w + 2 * kPad;
  shelfH_ = std::max(shelfH_, h + 2 * kPad);
  return true;
}

// Draws one glyph at the bucket size into scratch_, then copies it to the atlas as white with
// coverage in alpha, so the quad's colour tints it. The offsets ox and oy lead from the pen
// position on the baseline to the bitmap's top left. False means the atlas had no room.
bool Font::Rasterise(uint32_t cp, int bucket, Glyph& g) {
  int w = 0, h = 0;
  float ox = 0, oy = 0;
  if (face_) {
    const float scale = Scale(static_cast<float>(bucket));
    const int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp));
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&face_->info, index, scale, scale, &x0, &y0, &x1, &y1);
    w = x1 - x0;
    h = y1 - y0;
    ox = static_cast<float>(x0);
    oy = static_cast<float>(y0);
    // Blank counts as success and takes no atlas space; reporting failure would make GetGlyph
    // clear the atlas.
    if (w <= 0 || h <= 0) return true;  // blank glyph
    scratch_.assign(static_cast<size_t>(w) * h, 0);
    stbtt_MakeGlyphBitmap(&face_->info, scratch_.data(), w, h, w, scale, scale, index);
  } else {
    // Fallback: stb_easy_font builds each character from axis-aligned quads
    // on its unit grid; rasterise their exact pixel coverage.
    const float unit = Scale(static_cast<float>(bucket));
    char s[2] = {static_cast<char>(cp >= 33 && cp < 127 ? cp : '?'), 0};
    static char verts[4096];
    const int quads = stb_easy_font_print(0, 0, s, nullptr, verts, sizeof verts);
    w = static_cast<int>(std::ceil(stb_easy_font_width(s) * unit)) + 1;
    h = static_cast<int>(std::ceil(10 * unit)) + 1;
    ox = 0;
    // Row 0 is the top of the cell, and the baseline lies 7 units below it: at bucket 16 a unit is
    // 1.6 pixels, so the offset is -11.2.
    oy = -kFallbackBaseline * unit;
    scratch_.assign(static_cast<size_t>(w) * h, 0);
    std::vector<float> cov(static_cast<size_t>(w) * h, 0.f);
    for (int q = 0; q < quads; ++q) {
      // stb_easy_font writes four 16-byte vertices per quad, so a quad takes 64 bytes and the
      // corner opposite the first is 32 bytes in.
      const float* v0 = reinterpret_cast<const float*>(verts + q * 64);
      const float* v2 = reinterpret_cast<const float*>(verts + q * 64 + 32);
      const float qx0 = std::min(v0[0], v2[0]) * unit, qx1 = std::max(v0[0], v2[0]) * unit;
      const float qy0 = std::min(v0[1], v2[1]) * unit, qy1 = std::max(v0[1], v2[1]) * unit;
      for (int y = std::max(0, static_cast<int>(qy0)); y < std::min(h, static_cast<int>(std::ceil(qy1))); ++y)
        for (int x = std::max(0, static_cast<int>(qx0)); x < std::min(w, static_cast<int>(std::ceil(qx1))); ++x) {
          // Overlap of the pixel with the quad along x: a quad from 1.2 to 2.2 gives 0.8 to pixel
          // 1 and 0.2 to pixel 2. Multiplied by the overlap along y, it is the covered area.
          const float cx = std::max(0.f, std::min(qx1, x + 1.f) - std::max(qx0, static_cast<float>(x)));
          const float cy = std::max(0.f, std::min(qy1, y + 1.f) - std::max(qy0, static_cast<float>(y)));
          cov[static_cast<size_t>(y) * w + x] += cx * cy;
        }
    }
    for (size_t k = 0; k < cov.size(); ++k) scratch_[k] = ToByte(cov[k]);
  }
  int ax, ay;
  if (!Place(w, h, ax, ay)) return false;
  for (int y = 0; y < h; ++y) {
    Rgba8* dst = atlas_.row(ay + y) + ax;
    for (int x = 0; x < w; ++x) dst[x] = {255, 255, 255, scratch_[static_cast<size_t>(y) * w + x]};
  }
  atlas_.Touch();
  g.x = static_cast<int16_t>(ax);
  g.y = static_cast<int16_t>(ay);
  g.w = static_cast<int16_t>(w);
  g.h = static_cast<int16_t>(h);
  g.ox = ox;
  g.oy = oy;
  return true;
}

// The reference is into the cache, which a later call may clear, so use it before asking for
// another glyph.
const Font::Glyph& Font::GetGlyph(uint32_t cp, int bucket) {
  const uint64_t key = Key(cp, bucket);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  if (!Rasterise(cp, bucket, g)) {
    // Atlas full: start over. Quads laid out earlier this frame may show the
    // wrong glyph for one frame; the next layout is right again.
    if (!atlasFullLogged_) {
      Log::Warning(Str("Glyph atlas of font '", name_, "' is full; clearing it"));
      atlasFullLogged_ = true;
    }
    glyphs_.clear();
    atlas_.Fill(Color(1, 1, 1, 0));
    shelfX_ = shelfY_ = shelfH_ = 0;
    // Failing on an empty atlas means the glyph cannot fit at all. A default glyph is cached
    // instead, so later layouts do not clear the atlas for it again.
    if (!Rasterise(cp, bucket, g)) g = Glyph{};
  }
  return glyphs_.emplace(key, g).first->second;
}

size_t Font::LineEnd(std::string_view s, size_t begin, const TextStyle& st, float& width) const {
  // Returns the end of the line's visible text; `width` gets its width. The
  // caller finds where the next line starts with NextLine().
  float pen = 0, lineW = 0, widthAtBreak = 0;
  uint32_t prev = 0;
  bool prevSpace = false;
  size_t i = begin, lastBreak = std::string_view::npos;
  while (i < s.size()) {
    const size_t at = i;
    const uint32_t cp = DecodeUtf8(s, i);
    if (cp == '\n') {
      width = lineW;
      return at;
    }
    const float adv = Advance(cp, st.size) + Kerning(prev, cp, st.size);
    if (IsBreakingSpace(cp)) {
      // A wrap breaks at the first space after a word.
      if (!prevSpace && lineW > 0) {
        lastBreak = at;
        widthAtBreak = lineW;
      }
      prevSpace = true;
      pen += adv;
      prev = cp;
      continue;
    }
    prevSpace = false;
    // With every advance 10 and maxWidth 35, "ab cd" notes a break at index 2 with width 20; 'c'
    // would end at 40, so the line ends at 2. The lineW test lets the first visible character
    // through however narrow the limit, so each line makes progress.
    if (st.maxWidth > 0 && pen + adv > st.maxWidth + 0.01f && lineW > 0) {
      if (lastBreak != std::string_view::npos) {
        width = widthAtBreak;
        return lastBreak;
      }
      // A single word wider than the limit is split before the character that does not fit.
      width = lineW;
      return at;
    }
    pen += adv;
    lineW = pen;
    prev = cp;
  }
  width = lineW;
  return s.size();
}

namespace {
// Where the line after one ending at `end` starts, and whether there is one.
bool NextLine(std::string_view s, size_t end, size_t& next) {
  if (end >= s.size()) return false;
  // The newline itself is skipped, and the next line exists even if nothing follows: "a\n" counts
  // as two lines.
  if (s[end] == '\n') {
    next = end + 1;
    return true;
  }
  // A wrap: the spaces at the break belong to no line.
  next = end;
  while (next < s.size() && IsBreakingSpace(static_cast<uint8_t>(s[next]))) ++next;
  return next < s.size();
}
}  // namespace

// Needs no atlas, only advances; empty text has zero lines and zero height.
TextSize Font::Measure(std::string_view s, const TextStyle& st) const {
  TextSize r;
  if (s.empty()) return r;
  size_t begin = 0;
  for (;;) {
    float w = 0;
    const size_t end = LineEnd(s, begin, st, w);
    r.width = std::max(r.width, w);
    ++r.lines;
    if (!NextLine(s, end, begin)) break;
  }
  r.height = r.lines * LineHeight(st.size) * st.lineSpacing;
  return r;
}

// Appends to `out` without clearing it. `origin` is the top left of the text block, and the
// baseline starts one ascent below it.
TextSize Font::Layout(std::string_view s, const TextStyle& st, glm::vec2 origin, std::vector<GlyphQuad>& out) {
  const TextSize total = Measure(s, st);
  if (total.lines == 0) return total;
  // Without a wrap width, lines are aligned against the widest one: with widths 100 and 60,
  // centring moves the second by 20.
  const float boxW = st.maxWidth > 0 ? st.maxWidth : total.width;
  const float lineH = LineHeight(st.size) * st.lineSpacing;
  const int bucket = Bucket(st.size);
  const float k = st.size / static_cast<float>(bucket);
  const bool exact = std::abs(k - 1.f) < 1e-4f;
  const float invW = 1.f / atlas_.width(), invH = 1.f / atlas_.height();
  float baseline = origin.y + Ascent(st.size);
  size_t begin = 0;
  for (;;) {
    float w = 0;
    const size_t end = LineEnd(s, begin, st, w);
    float pen = origin.x;
    if (st.align == HAlign::Center) pen += (boxW - w) * 0.5f;
    if (st.align == HAlign::Right) pen += boxW - w;
    uint32_t prev = 0;
    for (size_t i = begin; i < end;) {
      const uint32_t cp = DecodeUtf8(s, i);
      // Kerning and advance are summed as in LineEnd, so the glyphs end where the measured width
      // says.
      pen += Kerning(prev, cp, st.size);
      prev = cp;
      // Spaces and control characters move the pen but need no quad or atlas space.
      if (cp > ' ' && cp != 0x7F) {
        const Glyph& g = GetGlyph(cp, bucket);
        if (g.w > 0 && g.h > 0) {
          GlyphQuad q;
          float x = pen + g.ox * k, y = baseline + g.oy * k;
          // At its own bucket size a glyph is snapped to whole pixels, so atlas pixels land one to
          // one and stay sharp; scaled text keeps its fractional position.
          if (exact) x = std::round(x), y = std::round(y);
          q.rect = {x, y, g.w * k, g.h * k};
          q.uv0 = {g.x * invW, g.y * invH};
          q.uv1 = {(g.x + g.w) * invW, (g.y + g.h) * invH};
          q.codepoint = cp;
          out.push_back(q);
        }
      }
      pen += Advance(cp, st.size);
    }
    baseline += lineH;
    if (!NextLine(s, end, begin)) break;
  }
  return total;
}

TextSize Font::LayoutInRect(std::string_view s, TextStyle st, const RectF& box, VAlign valign,
                            std::vector<GlyphQuad>& out) {
  // The style is a copy, so the caller's stays as it was. A style without a width wraps and aligns
  // to the box.
  if (st.maxWidth <= 0) st.maxWidth = box.w;
  const TextSize size = Measure(s, st);
  float y = box.y;
  // Text 20 high in a box of 40 starts 10 down; text taller than the box gets a negative shift and
  // sticks out equally above and below.
  if (valign == VAlign::Middle) y += (box.h - size.height) * 0.5f;
  if (valign == VAlign::Bottom) y += box.h - size.height;
  return Layout(s, st, {box.x, y}, out);
}

}  // namespace eng::gfx
