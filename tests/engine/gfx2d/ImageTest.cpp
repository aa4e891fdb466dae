/*
 * Checks Image as a pixel store: PNG files, logged failures, copies, resizing and lazy painting.
 * The id and version let a cache, such as one of GPU uploads, tell images apart and notice
 * changes, so the tests check when each one differs.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/gfx2d/Image.h"

using namespace eng::gfx;

TEST(Image, PngRoundTripKeepsPixels) {
  Image img(3, 2, Color(0, 0, 0, 0));
  img.Set(0, 0, {255, 0, 0, 255});
  // Half-transparent on purpose: if colours were multiplied by alpha on the way, the red 10 would
  // become about 5.
  img.Set(2, 1, {10, 20, 30, 128});
  TempDir dir;
  const std::string path = dir / "roundtrip.png";
  ASSERT_TRUE(img.WritePng(path));
  Image back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.width(), 3);
  EXPECT_EQ(back.height(), 2);
  // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(back.At(0, 0), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(back.At(2, 1), (Rgba8{10, 20, 30, 128}));
}

TEST(Image, FailuresAreLoggedAndLeaveTheImageAlone) {
  eng::LogCapture log;
  Image img(2, 2, Color(1, 1, 1, 1));
  EXPECT_FALSE(img.Load("/nonexistent/x.png"));
  EXPECT_EQ(img.width(), 2);
  EXPECT_FALSE(img.WritePng("/nonexistent/dir/out.png"));
  EXPECT_EQ(log.CountContaining("/nonexistent/", eng::LogLevel::Error), 2u);
}

TEST(Image, CopiesAreDistinctToTheGpuCacheAndResizeKeepsContent) {
  Image a(4, 4, Color(1, 0, 0, 1));
  Image b = a;
  EXPECT_NE(a.id(), b.id());
  const auto v = a.version();
  a.Resize(8, 2, Color(0, 0, 1, 1));
  EXPECT_GT(a.version(), v);
  // Going from 4x4 to 8x2 keeps column 3 of row 1, fills column 6 with the new colour and drops
  // row 3.
  EXPECT_EQ(a.At(3, 1).r, 255);
  EXPECT_EQ(a.At(6, 1).b, 255);
  EXPECT_EQ(a.At(0, 3), Rgba8{});  // outside reads transparent
}

// A lazy image knows its size at once and paints once, on the first read,
// write, copy or version query; what it painted is what every reader sees.
TEST(Image, LazyPaintsOnceOnFirstUse) {
  struct Case {
    const char* what;
    void (*use)(eng::gfx::Image&);
  };
  const Case cases[] = {
      {"a read", [](eng::gfx::Image& i) { (void)i.At(1, 1); }},
      {"a write",
       [](eng::gfx::Image& i) {
         i.Set(0, 0, {9, 9, 9, 9});
       }},
      {"a version query (an upload)", [](eng::gfx::Image& i) { (void)i.version(); }},
      {"a copy", [](eng::gfx::Image& i) { eng::gfx::Image copy(i); }},
  };
  for (const Case& c : cases) {
    int paints = 0;
    // The painter calls Set on the image being painted, which must not start the painting again.
    // It also captures the counter by reference, so the counter has to outlive the image.
    auto img = eng::gfx::Image::Lazy(4, 3, [&paints](eng::gfx::Image& i) {
      ++paints;
      i.Set(1, 1, {10, 20, 30, 255});
    });
    EXPECT_EQ(img->width(), 4);
    EXPECT_EQ(img->height(), 3);
    EXPECT_FALSE(img->painted());
    EXPECT_EQ(paints, 0);
    c.use(*img);
    EXPECT_TRUE(img->painted()) << c.what;
    EXPECT_EQ(img->At(1, 1).r, 10) << c.what;
    EXPECT_EQ(img->At(2, 2).a, 0) << c.what;  // unpainted pixels are transparent
    const eng::gfx::Image copy(*img);
    EXPECT_EQ(copy.At(1, 1).g, 20) << c.what;
    // The use, the reads and a further copy together still caused a single paint.
    EXPECT_EQ(paints, 1) << c.what;
  }
}
