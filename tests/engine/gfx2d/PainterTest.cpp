#include <gtest/gtest.h>

#include "engine/gfx2d/Painter.h"

using namespace eng::gfx;

namespace {
const Color kRed(1, 0, 0, 1);
int Alpha(const Image& img, int x, int y) { return img.At(x, y).a; }
}  // namespace

TEST(Painter, CircleCoversInsideLeavesOutsideAndBlendsTheEdge) {
  Image img(40, 40);
  Painter(img).FillCircle({20, 20}, 10, kRed);
  EXPECT_EQ(img.At(20, 20), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(Alpha(img, 2, 2), 0);
  EXPECT_EQ(Alpha(img, 20, 32), 0);
  // Pixel centres half a pixel inside the radius are (nearly) full, half a
  // pixel outside empty, and one on the radius half covered.
  EXPECT_GT(Alpha(img, 29, 20), 240);
  EXPECT_EQ(Alpha(img, 30, 20), 0);
  Image img2(40, 40);
  Painter(img2).FillCircle({20.5f, 20.5f}, 9.f, kRed);  // pixel 29 centre exactly on the edge
  EXPECT_NEAR(Alpha(img2, 29, 20), 128, 2);
}

TEST(Painter, RoundRectCornersAreCutButEdgesAreFull) {
  Image img(50, 30);
  Painter(img).FillRoundRect({5, 5, 40, 20}, 8, kRed);
  EXPECT_EQ(Alpha(img, 25, 5), 255);  // top edge, middle
  EXPECT_EQ(Alpha(img, 5, 15), 255);  // left edge, middle
  EXPECT_EQ(Alpha(img, 5, 5), 0);     // cut corner
  EXPECT_EQ(Alpha(img, 4, 15), 0);    // outside
}

TEST(Painter, StrokeLeavesTheInsideEmpty) {
  Image img(40, 40);
  Painter p(img);
  p.StrokeRoundRect({5, 5, 30, 30}, 4, 2, kRed);
  p.StrokeCircle({20, 20}, 8, 2, kRed);
  EXPECT_EQ(Alpha(img, 20, 20), 0);
  EXPECT_EQ(Alpha(img, 20, 5), 255);   // on the rect's top edge
  EXPECT_GT(Alpha(img, 20, 11), 240);  // on the ring (radius 8 above the centre)
  EXPECT_EQ(Alpha(img, 20, 15), 0);
}

TEST(Painter, ArcCoversOnlyItsSweep) {
  // A quarter from "up" clockwise to "right": the top-right part of the ring.
  Image img(60, 60);
  Painter(img).Arc({30, 30}, 20, 6, 0, 90, kRed);
  const glm::vec2 c(30, 30);
  struct Case {
    float deg;
    bool covered;
  } cases[] = {{10, true}, {45, true}, {80, true}, {135, false}, {225, false}, {315, false}};
  for (const auto& k : cases) {
    const float a = k.deg * 3.14159265f / 180.f;
    const glm::vec2 p = c + glm::vec2(std::sin(a), -std::cos(a)) * 20.f;
    EXPECT_EQ(Alpha(img, static_cast<int>(p.x), static_cast<int>(p.y)) > 200, k.covered) << k.deg;
  }
}

TEST(Painter, AnticlockwiseArcAndPieMatchTheirSweep) {
  Image img(60, 60);
  Painter p(img);
  p.FillPie({30, 30}, 20, 0, -90, kRed);  // up to left, anticlockwise: top-left quadrant
  EXPECT_GT(Alpha(img, 20, 20), 200);
  EXPECT_EQ(Alpha(img, 40, 20), 0);
  EXPECT_EQ(Alpha(img, 20, 40), 0);
}

TEST(Painter, PieSweepsWiderThanAHalfTurnAndAcrossUp) {
  // Which directions a pie covers, sampled halfway out: sweeps over 180
  // degrees and sweeps that pass "up" (0 / 360) included.
  struct Case {
    float start, sweep;
    float deg;
    bool covered;
  } cases[] = {
      {45, 270, 0, false}, {45, 270, 90, true},   {45, 270, 180, true},   {45, 270, 270, true},
      {300, 120, 0, true}, {300, 120, 330, true}, {300, 120, 40, true},   {300, 120, 180, false},
      {90, -200, 0, true}, {90, -200, 300, true}, {90, -200, 180, false},
  };
  for (const auto& k : cases) {
    Image img(60, 60);
    Painter(img).FillPie({30, 30}, 20, k.start, k.sweep, kRed);
    const float a = k.deg * 3.14159265f / 180.f;
    const glm::vec2 p = glm::vec2(30, 30) + glm::vec2(std::sin(a), -std::cos(a)) * 10.f;
    EXPECT_EQ(Alpha(img, static_cast<int>(p.x), static_cast<int>(p.y)) > 200, k.covered)
        << k.start << " + " << k.sweep << " at " << k.deg;
  }
}

TEST(Painter, ConcavePolygonFillsByEvenOdd) {
  // An "L": the notch at the top right must stay empty.
  const glm::vec2 pts[] = {{0, 0}, {10, 0}, {10, 20}, {30, 20}, {30, 30}, {0, 30}};
  Image img(32, 32);
  Painter(img).FillPolygon(pts, kRed);
  EXPECT_EQ(Alpha(img, 5, 5), 255);
  EXPECT_EQ(Alpha(img, 25, 25), 255);
  EXPECT_EQ(Alpha(img, 20, 10), 0);
}

TEST(Painter, GradientsRunFromFirstToSecondColour) {
  Image img(100, 10);
  Painter p(img);
  p.FillRect({0, 0, 100, 10}, Paint::Linear({0, 0}, Color(0, 0, 0, 1), {100, 0}, Color(1, 1, 1, 1)));
  EXPECT_LT(img.At(0, 5).r, 5);
  EXPECT_NEAR(img.At(50, 5).r, 129, 3);
  EXPECT_GT(img.At(99, 5).r, 250);
  Image disc(40, 40);
  Painter(disc).FillCircle({20, 20}, 20, Paint::Radial({20, 20}, 20, Color(1, 1, 1, 1), Color(0, 0, 0, 1)));
  EXPECT_GT(disc.At(20, 20).r, 240);
  EXPECT_LT(disc.At(20, 1).r, 30);
}

TEST(Painter, OverBlendingKeepsStraightAlphaColour) {
  Image img(4, 4);  // transparent
  Painter(img).FillRect({0, 0, 4, 4}, Color(0, 0, 1, 0.5f));
  // Drawing half-transparent blue on nothing gives blue at half alpha, not dark blue.
  EXPECT_EQ(img.At(1, 1), (Rgba8{0, 0, 255, 128}));
  Painter(img).FillRect({0, 0, 4, 4}, Color(1, 0, 0, 0.5f));
  const Rgba8 p = img.At(1, 1);
  EXPECT_NEAR(p.a, 191, 2);
  EXPECT_GT(p.r, p.b);
}

TEST(Painter, ShadowFadesOutwardsAndRespectsOffset) {
  Image img(80, 80);
  Painter(img).Shadow({20, 20, 40, 40}, 4, 10, Color(0, 0, 0, 1), {5, 5});
  // The offset edge lies at x = 65, between pixels 64 and 65.
  const int centre = Alpha(img, 45, 45), edge = (Alpha(img, 64, 45) + Alpha(img, 65, 45)) / 2;
  const int far = Alpha(img, 78, 45);
  EXPECT_GT(centre, 250);
  EXPECT_GT(centre, edge);
  EXPECT_GT(edge, far);
  EXPECT_NEAR(edge, 128, 4);
  EXPECT_LT(Alpha(img, 16, 45), Alpha(img, 26, 45));
}

TEST(Painter, ClipAndEraseLimitDrawing) {
  Image img(20, 20, Color(0, 1, 0, 1));
  Painter p(img);
  p.SetClip({0, 0, 10, 20});
  p.FillRect({0, 0, 20, 20}, kRed);
  EXPECT_EQ(img.At(5, 5).r, 255);
  EXPECT_EQ(img.At(15, 5).g, 255);
  p.ResetClip();
  p.SetBlend(Blend::Erase);
  p.FillCircle({15, 15}, 3, Color(1.f));
  EXPECT_EQ(Alpha(img, 15, 15), 0);
  EXPECT_EQ(Alpha(img, 15, 5), 255);
}

TEST(Painter, DrawingBumpsTheImageVersion) {
  Image img(8, 8);
  const auto v = img.version();
  Painter(img).Line({0, 0}, {8, 8}, 1, kRed);
  EXPECT_GT(img.version(), v);
}

TEST(Painter, TextPutsGlyphPixelsInsideItsBoxOnly) {
  Image img(200, 60);
  Painter p(img);
  const RectF box{20, 10, 160, 40};
  TextStyle st;
  st.size = 24;
  st.align = HAlign::Center;
  p.TextInRect(Font::Default(), "Hello", box, st, VAlign::Middle, Color(1, 1, 1, 1));
  int inside = 0, outside = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      if (img.At(x, y).a < 128) continue;
      (box.Contains({x + 0.5f, y + 0.5f}) ? inside : outside)++;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // Centred: the ink's left and right margins inside the box are about equal.
  int minX = 1000, maxX = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.At(x, y).a > 64) minX = std::min(minX, x), maxX = std::max(maxX, x);
  EXPECT_NEAR(minX - box.x, box.Right() - 1 - maxX, 6);
}
