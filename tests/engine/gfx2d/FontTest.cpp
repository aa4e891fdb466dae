/*
 * Checks the text side of gfx2d: UTF-8 decoding, font metrics, measuring and wrapping, glyph
 * layout into an atlas, and the built-in fallback. Measure and Layout take the same TextStyle, so
 * the tests use measured widths to predict where laid-out glyphs land. Tolerances leave room for
 * glyphs placed on whole pixels.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/gfx2d/Font.h"

using namespace eng::gfx;

TEST(Utf8, DecodesMultiByteAndReplacesMalformedInput) {
  // The 0xFF case is split into two literals because "\xFFa" would be read as a single hex escape.
  struct Case {
    std::string text;
    std::vector<uint32_t> cps;
  } cases[] = {
      {"A\xC3\xA9", {'A', 0xE9}},       // é
      {"\xE2\x82\xAC", {0x20AC}},       // €
      {"\xF0\x9F\x98\x80", {0x1F600}},  // emoji
      {"\xC3", {0xFFFD}},               // truncated
      {"\xE2\x82", {0xFFFD, 0xFFFD}},   // truncated, each byte replaced
      {"\xFF"
       "a",
       {0xFFFD, 'a'}},                             // invalid lead byte
      {"\xC0\x80", {0xFFFD, 0xFFFD}},              // overlong NUL
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> got;
    // DecodeUtf8 moves i itself and must advance it even on malformed bytes, or this loop would
    // never end.
    for (size_t i = 0; i < c.text.size();) got.push_back(DecodeUtf8(c.text, i));
    EXPECT_EQ(got, c.cps) << c.text;
  }
}

TEST(Font, DefaultFontLoadsAndHasSaneMetrics) {
  Font& f = Font::Default();
  // The measurements below are meant for the real font, so the test stops here if the fallback was
  // loaded.
  ASSERT_FALSE(f.isFallback()) << f.name();
  EXPECT_NEAR(f.Ascent(32) + f.Descent(32), 32, 0.5);
  EXPECT_GE(f.LineHeight(32), 32 - 0.5);
  EXPECT_GT(f.Advance('W', 32), f.Advance('i', 32));
  // Doubling the size doubles the advance, which would fail if advances were rounded to whole
  // pixels.
  EXPECT_NEAR(f.Advance('W', 64), 2 * f.Advance('W', 32), 0.01);
  EXPECT_NE(Font::Bold().Advance('W', 32), f.Advance('W', 32));
}

TEST(Font, MeasureCountsLinesAndWrapsWords) {
  Font& f = Font::Default();
  TextStyle st;
  st.size = 20;
  EXPECT_EQ(f.Measure("", st).lines, 0);
  EXPECT_EQ(f.Measure("abc", st).lines, 1);
  EXPECT_EQ(f.Measure("abc\ndef", st).lines, 2);
  // A trailing newline opens a second, empty line.
  EXPECT_EQ(f.Measure("abc\n", st).lines, 2);
  const float one = f.Measure("word", st).width;
  // Room for two words and the space between them but not for a third, so four words take two
  // lines.
  st.maxWidth = one * 2.5f;
  const TextSize wrapped = f.Measure("word word word word", st);
  EXPECT_EQ(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, st.maxWidth);
  EXPECT_NEAR(wrapped.height, 2 * f.LineHeight(20), 0.01);
  // A word longer than the width is broken rather than overflowing forever.
  st.maxWidth = one * 0.5f;
  const TextSize broken = f.Measure("word", st);
  EXPECT_GE(broken.lines, 2);
}

TEST(Font, LayoutPlacesGlyphsLeftToRightOnTheBaselineWithAtlasUvs) {
  Font& f = Font::Default();
  TextStyle st;
  st.size = 30;
  std::vector<GlyphQuad> q;
  const TextSize size = f.Layout("Ab c", st, {100, 50}, q);
  ASSERT_EQ(q.size(), 3u);  // the space draws nothing
  EXPECT_LT(q[0].rect.x, q[1].rect.x);
  EXPECT_LT(q[1].rect.x, q[2].rect.x);
  // Allows the first glyph to start up to one pixel left of the origin.
  EXPECT_GE(q[0].rect.x, 99);
  EXPECT_LE(q[2].rect.Right(), 100 + size.width + 2);
  // 'A' sits on the baseline: its bottom is about ascent below the block top.
  EXPECT_NEAR(q[0].rect.Bottom(), 50 + f.Ascent(30), 1.5);
  for (const auto& g : q) {
    EXPECT_GT(g.uv1.x, g.uv0.x);
    EXPECT_GT(g.uv1.y, g.uv0.y);
    EXPECT_LE(g.uv1.x, 1.f);
  }
  // The atlas holds ink where the first glyph's uv rect points.
  const Image& atlas = f.atlas();
  int ink = 0;
  // UVs are fractions of the atlas, so multiplying by its size gives the glyph's pixel range.
  for (int y = static_cast<int>(q[0].uv0.y * atlas.height()); y < q[0].uv1.y * atlas.height(); ++y)
    for (int x = static_cast<int>(q[0].uv0.x * atlas.width()); x < q[0].uv1.x * atlas.width(); ++x)
      ink += atlas.At(x, y).a > 128;
  EXPECT_GT(ink, 20);
}

TEST(Font, AlignmentShiftsLinesInsideTheBox) {
  Font& f = Font::Default();
  TextStyle st;
  st.size = 20;
  st.maxWidth = 300;
  std::vector<GlyphQuad> left, right, centre;
  f.Layout("hi", st, {0, 0}, left);
  st.align = HAlign::Right;
  f.Layout("hi", st, {0, 0}, right);
  st.align = HAlign::Center;
  f.Layout("hi", st, {0, 0}, centre);
  const float w = f.Measure("hi", st).width;
  // The free space is 300 - w: right alignment shifts the line by all of it, centring by half.
  EXPECT_NEAR(right[0].rect.x - left[0].rect.x, 300 - w, 1.01);
  EXPECT_NEAR(centre[0].rect.x - left[0].rect.x, (300 - w) / 2, 1.01);
}

TEST(Font, OddSizesShareAtlasBucketsAndScale) {
  auto f = Font::Open("DejaVuSans.ttf");
  TextStyle st;
  std::vector<GlyphQuad> a, b;
  st.size = 29.3f;
  f->Layout("M", st, {0, 0}, a);
  // Taken after the first layout, so the glyph has already been drawn into the atlas.
  const auto v = f->atlas().version();
  st.size = 29.9f;  // same bucket: no new rasterisation
  f->Layout("M", st, {0, 0}, b);
  EXPECT_EQ(f->atlas().version(), v);
  EXPECT_EQ(a[0].uv0, b[0].uv0);
  // Both sizes share one atlas image, so the larger size shows only in the wider quad.
  EXPECT_GT(b[0].rect.w, a[0].rect.w);
}

TEST(Font, MissingFontLogsItsNameAndFallsBackToBuiltIn) {
  eng::LogCapture log;
  auto f = Font::Open("NoSuchFont-Regular.ttf");
  EXPECT_EQ(log.CountContaining("NoSuchFont-Regular.ttf", eng::LogLevel::Error), 1u);
  EXPECT_TRUE(f->isFallback());
  TextStyle st;
  st.size = 20;
  std::vector<GlyphQuad> q;
  // The fallback must still draw: three visible characters give three quads, and the atlas corner
  // scanned below must hold ink.
  f->Layout("OK!", st, {0, 0}, q);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_GT(f->Advance('O', 20), 0);
  int ink = 0;
  for (int y = 0; y < f->atlas().height() && y < 64; ++y)
    for (int x = 0; x < 128; ++x) ink += f->atlas().At(x, y).a > 0;
  EXPECT_GT(ink, 10);
}

TEST(Font, GarbageFileIsRejectedWithAnError) {
  eng::LogCapture log;
  Font f;
  // Five bytes cannot hold a font; after the refusal the object must still be usable as the
  // fallback.
  EXPECT_FALSE(f.LoadMemory({1, 2, 3, 4, 5}, "junk.ttf"));
  EXPECT_EQ(log.CountContaining("junk.ttf", eng::LogLevel::Error), 1u);
  EXPECT_TRUE(f.isFallback());
}

TEST(Font, SearchPathFindsFontsByFileName) {
  // The search path is shared by all fonts, so it is reset right after the open. Folders that do
  // not exist are passed over without an error.
  Font::SetSearchPath({"/nonexistent", SHOOTER_SOURCE_DIR "/no-fonts-here", "/usr/share/fonts/truetype/dejavu"});
  eng::LogCapture log;
  auto f = Font::Open("DejaVuSansMono.ttf");
  Font::SetSearchPath({});
  EXPECT_FALSE(f->isFallback());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
  EXPECT_NEAR(f->Advance('i', 20), f->Advance('W', 20), 0.01);  // monospaced
}
