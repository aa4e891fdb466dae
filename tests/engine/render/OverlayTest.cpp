/*
 * Draws 2D lists over the rendered frame and reads pixels back to check fills, clipping, rotation,
 * text and batching. Each test builds a local list, registers its address with the renderer,
 * renders once per list and removes it before the list goes out of scope. Results are compared
 * with exact pixel counts, with a software rasteriser fed the same list, or with the renderer's
 * draw statistics.
 */
#include "RenderFixture.h"

#include "engine/gfx2d/DrawList2D.h"
#include "engine/gfx2d/Painter.h"

namespace rt {

TEST_F(RenderTest, OverlayHorizontalFillCoversHalfItsRect) {
  gfx::DrawList2D list;
  gfx::Quad2D q = gfx::Quad2D::Rect({10, 20, 60, 30}, {1, 0, 0, 1});
  q.fill = gfx::FillMethod::Horizontal;
  // Half of the 60 pixel width is 30, so the fill covers x from 10 up to 40. The edges fall on
  // whole pixels, which is why the count can be exact.
  q.fillAmount = 0.5f;
  list.Add(q);
  app.renderer()->AddOverlay(&list);
  Render();
  int covered = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool red = Px(x, y).r > 0.5f;
      const bool inHalf = x >= 10 && x < 40 && y >= 20 && y < 50;
      covered += red && inHalf;
      outside += red && !inHalf;
    }
  EXPECT_EQ(covered, 30 * 30);
  EXPECT_EQ(outside, 0);
  app.renderer()->RemoveOverlay(&list);
}

// The GPU overlay matches the software rasteriser the UI tests rely on.
TEST_F(RenderTest, OverlayMatchesTheSoftwareRasteriser) {
  auto sprite = std::make_shared<gfx::Image>(32, 32);
  gfx::Painter(*sprite).FillCircle({16, 16}, 14, gfx::Color(1, 1, 0, 1));
  gfx::DrawList2D list;
  list.AddRect({0, 0, static_cast<float>(kW), 16}, {0.2f, 0.2f, 0.8f, 1});
  gfx::Quad2D radial = gfx::Quad2D::Rect({8, 20, 40, 40}, {0, 1, 0, 1});
  radial.fill = gfx::FillMethod::Radial360;
  radial.fillAmount = 0.3f;
  radial.fillOrigin = 2;
  list.Add(radial);
  gfx::Quad2D vertical = gfx::Quad2D::Rect({50, 20, 40, 40}, {1, 0.5f, 0, 1});
  vertical.fill = gfx::FillMethod::Vertical;
  vertical.fillAmount = 0.25f;
  list.Add(vertical);
  list.AddImage({10, 64, 32, 32}, *sprite);
  gfx::Quad2D clipped = gfx::Quad2D::Rect({50, 64, 40, 40}, {1, 1, 1, 0.5f});
  clipped.clipped = true;
  clipped.clip = {60, 70, 20, 20};
  // The pivot (70, 84) is the centre of the 40 x 40 quad, so it turns in place while the clip
  // rectangle is given separately as x 60 to 80, y 70 to 90.
  clipped.Rotate(20, {70, 84});
  list.Add(clipped);
  gfx::TextStyle st;
  st.size = 14;
  list.AddText(gfx::Font::Default(), "Coins 250", {2, 104, 90, 20}, st, gfx::VAlign::Middle, {1, 1, 1, 1});
  app.renderer()->AddOverlay(&list);
  Render();
  app.renderer()->RemoveOverlay(&list);

  // The software image starts opaque black to match the frame where no quad is drawn; another
  // background would make those pixels count as different.
  gfx::Image cpu(kW, kH, gfx::Color(0, 0, 0, 1));
  gfx::RasterizeDrawList(list, cpu);
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (!Near(Px(x, y), gfx::ToColor(cpu.At(x, y)), 0.12f)) ++differ;
  // Only edge pixels may round differently.
  EXPECT_LT(differ, kW * kH / 100) << differ;
  EXPECT_EQ(app.renderer()->stats().overlayQuads, static_cast<int>(list.size()));
}

// Quads of one image join an earlier run of it unless they overlap a quad
// drawn in between: fewer draws, and what overlaps still lands on top.
TEST_F(RenderTest, OverlayBatchesAnImageAcrossQuadsItDoesNotOverlap) {
  auto sprite = std::make_shared<gfx::Image>(8, 8, gfx::Color(0, 1, 0, 1));
  // The red quad spans x 4 to 24 and the image 30 to 50. With thirdX = 60 the blue quad misses the
  // image and can join the red one's run; with 40 it overlaps from 40 to 50 and needs a draw of
  // its own.
  auto callsFor = [&](float thirdX) {
    gfx::DrawList2D list;
    list.AddRect({4, 4, 20, 20}, {1, 0, 0, 1});
    list.AddImage({30, 4, 20, 20}, *sprite);
    list.AddRect({thirdX, 4, 20, 20}, {0, 0, 1, 1});
    app.renderer()->AddOverlay(&list);
    Render();
    app.renderer()->RemoveOverlay(&list);
    return app.renderer()->stats().drawCalls;
  };
  const int apart = callsFor(60);
  // Read before the next call, which renders again and replaces these pixels.
  EXPECT_GT(Px(70, 14).b, 0.5f);
  const int overlapping = callsFor(40);
  EXPECT_EQ(overlapping, apart + 1);
  // The plain quad drawn after the image still covers it where they overlap.
  EXPECT_GT(Px(45, 14).b, 0.5f);
  // x = 45 lies in the overlap, where blue must hide the green image; x = 35 is covered by the
  // image alone and x = 10 by the red quad alone.
  EXPECT_LT(Px(45, 14).g, 0.5f);
  EXPECT_GT(Px(35, 14).g, 0.5f);
  EXPECT_GT(Px(10, 14).r, 0.5f);
}

TEST_F(RenderTest, OverlayTextDrawsGlyphsInsideItsRect) {
  gfx::DrawList2D list;
  const gfx::RectF box{8, 40, 80, 30};
  gfx::TextStyle st;
  st.size = 20;
  st.align = gfx::HAlign::Center;
  list.AddText(gfx::Font::Bold(), "PLAY", box, st, gfx::VAlign::Middle, {1, 1, 1, 1});
  app.renderer()->AddOverlay(&list);
  Render();
  app.renderer()->RemoveOverlay(&list);
  int inside = 0, outside = 0;
  // Adding 0.5 tests the pixel's centre, and the conditional picks which of the two counters goes
  // up.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Px(x, y).r > 0.5f) (box.Contains({x + 0.5f, y + 0.5f}) ? inside : outside)++;
  EXPECT_GT(inside, 60);
  EXPECT_EQ(outside, 0);
  EXPECT_LE(app.renderer()->stats().drawCalls, 1);  // all glyphs share the atlas
}

}  // namespace rt
