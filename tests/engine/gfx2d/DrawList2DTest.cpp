/*
 * Checks how 2D quads become pixels: partial fills, clipping, image tint, rotation and text. Most
 * tests build a DrawList2D, rasterise it into a transparent Image and read pixels back, so alpha
 * alone tells whether something was drawn there. The radial direction test asks FillCovers
 * directly, and the text test inspects the quads without rasterising them.
 */
#include <gtest/gtest.h>

#include "engine/gfx2d/DrawList2D.h"

using namespace eng::gfx;

namespace {
// Covered pixels of the target (alpha above half).
int Covered(const Image& img, const RectF& r) {
  int n = 0;
  // The right and bottom edges are excluded, so {10, 10, 20, 20} counts x and y from 10 to 29, 400
  // pixels.
  for (int y = static_cast<int>(r.y); y < r.Bottom(); ++y)
    for (int x = static_cast<int>(r.x); x < r.Right(); ++x) n += img.At(x, y).a > 127;
  return n;
}
}  // namespace

TEST(DrawList2D, FillsShowTheExpectedPartOfTheRect) {
  const RectF r{10, 10, 40, 20};
  struct Case {
    const char* name;
    FillMethod method;
    float amount;
    uint8_t origin;
    // A quarter of the 40-pixel width is 10, so filling from the right shows x from 40 to 49. The
    // radial case leaves out columns 29 and 30, beside the dividing line at x = 30, where pixels
    // may be partly covered.
    RectF shown;   // must be fully covered
    RectF hidden;  // must be empty
  } cases[] = {
      {"horizontal from left", FillMethod::Horizontal, 0.5f, 0, {10, 10, 20, 20}, {30, 10, 20, 20}},
      {"horizontal from right", FillMethod::Horizontal, 0.25f, 1, {40, 10, 10, 20}, {10, 10, 30, 20}},
      {"vertical from bottom", FillMethod::Vertical, 0.5f, 0, {10, 20, 40, 10}, {10, 10, 40, 10}},
      {"vertical from top", FillMethod::Vertical, 0.5f, 1, {10, 10, 40, 10}, {10, 20, 40, 10}},
      {"radial half from top", FillMethod::Radial360, 0.5f, 2, {31, 10, 19, 20}, {10, 10, 19, 20}},
      {"empty", FillMethod::Horizontal, 0.f, 0, {}, r},
  };
  for (const auto& c : cases) {
    Image img(60, 40);
    DrawList2D list;
    Quad2D q = Quad2D::Rect(r, Color(1, 0, 0, 1));
    q.fill = c.method;
    q.fillAmount = c.amount;
    q.fillOrigin = c.origin;
    list.Add(q);
    RasterizeDrawList(list, img);
    EXPECT_EQ(Covered(img, c.shown), static_cast<int>(c.shown.w * c.shown.h)) << c.name;
    EXPECT_EQ(Covered(img, c.hidden), 0) << c.name;
  }
}

TEST(DrawList2D, RadialFillDirectionFollowsClockwiseFlag) {
  Quad2D q = Quad2D::Rect({0, 0, 10, 10});
  q.fill = FillMethod::Radial360;
  q.fillAmount = 0.25f;
  q.fillOrigin = 2;  // top
  q.fillClockwise = true;
  // The point is given as fractions of the quad with y downwards, so (0.8, 0.3) is right of the
  // centre and above it.
  EXPECT_TRUE(FillCovers(q, 0.8f, 0.3f));   // top-right quadrant
  EXPECT_FALSE(FillCovers(q, 0.2f, 0.3f));  // top-left
  q.fillClockwise = false;
  EXPECT_FALSE(FillCovers(q, 0.8f, 0.3f));
  EXPECT_TRUE(FillCovers(q, 0.2f, 0.3f));
}

TEST(DrawList2D, ClipRectAndImageTintAreApplied) {
  Image tex(2, 1);
  tex.Set(0, 0, {255, 255, 255, 255});
  tex.Set(1, 0, {0, 0, 255, 255});
  // Without smoothing each texel fills 20 of the 40 pixels with its own colour, so the checks
  // below can be exact.
  tex.smooth = false;
  DrawList2D list;
  list.AddImage({0, 0, 40, 10}, tex, Color(1, 1, 1, 1));
  // Add returns the stored quad, so the clip set afterwards still applies. It keeps x below 10 of
  // a quad that reaches to 40.
  Quad2D& q = list.Add(Quad2D::Rect({0, 20, 40, 10}, Color(0, 1, 0, 1)));
  q.clipped = true;
  q.clip = {0, 0, 10, 100};
  Image img(40, 30);
  RasterizeDrawList(list, img);
  EXPECT_EQ(img.At(2, 5).r, 255);  // left texel white
  EXPECT_EQ(img.At(38, 5).r, 0);   // right texel blue
  EXPECT_EQ(img.At(38, 5).b, 255);
  EXPECT_EQ(img.At(5, 25).g, 255);  // inside the clip
  EXPECT_EQ(img.At(20, 25).a, 0);   // clipped away
}

TEST(DrawList2D, RotatedQuadCoversItsTurnedShape) {
  DrawList2D list;
  Quad2D q = Quad2D::Rect({10, 20, 40, 4}, Color(1, 1, 1, 1));
  q.Rotate(90, {30, 22});  // now a vertical bar 4 wide, 40 high, centred at (30, 22)
  list.Add(q);
  Image img(60, 60);
  RasterizeDrawList(list, img);
  EXPECT_GT(img.At(30, 5).a, 0);
  EXPECT_GT(img.At(30, 40).a, 0);
  // This pixel lay inside the bar before it was turned.
  EXPECT_EQ(img.At(12, 22).a, 0);
}

TEST(DrawList2D, TextQuadsUseTheAtlasAndStayInTheirBox) {
  DrawList2D list;
  TextStyle st;
  st.size = 18;
  const RectF box{5, 5, 200, 30};
  list.AddText(Font::Default(), "Level 12", box, st, VAlign::Middle, Color(1, 1, 1, 1));
  // Eight characters, but the space makes no quad.
  ASSERT_EQ(list.size(), 7u);
  for (const auto& q : list.quads()) {
    EXPECT_EQ(q.image, &Font::Default().atlas());
    EXPECT_GE(q.corners[0].x, box.x - 1);
    EXPECT_LE(q.corners[2].y, box.Bottom() + 1);
  }
}
