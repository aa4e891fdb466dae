// What the UI puts in the overlay draw list, checked on the software
// rasteriser's pixels.
#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace {

using uitest::UiFixture;

// One canvas unit per pixel on a 200 x 200 screen.
class Drawing : public UiFixture {
 protected:
  Drawing() {
    ui.SetScreenSize({200.f, 200.f});
    canvas->scaleWithScreenSize = false;
  }
  eng::gfx::Image Render() {
    eng::gfx::Image target(200, 200, eng::gfx::Color(0.f, 0.f, 0.f, 1.f));
    eng::gfx::RasterizeDrawList(ui.Build(), target);
    return target;
  }
  // Window pixel (y down) of a canvas point given from the screen centre (y up).
  static bool Lit(const eng::gfx::Image& img, glm::vec2 fromCentre) {
    return img.At(static_cast<int>(100.f + fromCentre.x), static_cast<int>(100.f - fromCentre.y)).r > 128;
  }
  static int LitCount(const eng::gfx::Image& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.At(x, y).r > 128;
    return n;
  }
};

struct FillCase {
  const char* what;
  eng::ui::FillMethod method;
  int origin;
  float amount;
  glm::vec2 litPoint, darkPoint;  // from the box centre, canvas units
  int litPixels;                  // of the 100 x 60 box
};

TEST_F(Drawing, FillAmountShowsThatShareOfTheRectFromItsOrigin) {
  using M = eng::ui::FillMethod;
  const FillCase cases[] = {
      {"horizontal from left", M::Horizontal, 0, 0.5f, {-25, 0}, {25, 0}, 3000},
      {"horizontal from right", M::Horizontal, 1, 0.25f, {40, 0}, {0, 0}, 1500},
      {"vertical from bottom", M::Vertical, 0, 0.5f, {0, -15}, {0, 15}, 3000},
      {"vertical from top", M::Vertical, 1, 0.5f, {0, 15}, {0, -15}, 3000},
      // Clockwise from the bottom edge: the first quarter sweeps the lower left.
      {"radial quarter from bottom", M::Radial360, 0, 0.25f, {-30, -20}, {30, -20}, 1500},
      {"radial three quarters", M::Radial360, 0, 0.75f, {30, 20}, {30, -20}, 4500},
      {"empty", M::Horizontal, 0, 0.f, {100, 100}, {0, 0}, 0},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.what);
    eng::ui::Image* bar = Box("Bar", {0.f, 0.f}, {100.f, 60.f});
    bar->type = eng::ui::ImageType::Filled;
    bar->fillMethod = c.method;
    bar->fillOrigin = c.origin;
    bar->SetFillAmount(c.amount);

    const eng::gfx::Image img = Render();
    EXPECT_NEAR(LitCount(img), c.litPixels, 120);
    if (c.amount > 0) {
      EXPECT_TRUE(Lit(img, c.litPoint));
    }
    EXPECT_FALSE(Lit(img, c.darkPoint));
    eng::DestroyImmediate(bar->gameObject());
  }
}

TEST_F(Drawing, FillAmountIsClampedAndFullDrawsTheWholeRect) {
  eng::ui::Image* bar = Box("Bar", {0.f, 0.f}, {100.f, 60.f});
  bar->type = eng::ui::ImageType::Filled;
  bar->fillMethod = eng::ui::FillMethod::Horizontal;
  bar->SetFillAmount(1.7f);
  EXPECT_EQ(bar->fillAmount(), 1.f);
  EXPECT_NEAR(LitCount(Render()), 6000, 120);
  bar->SetFillAmount(-1.f);
  EXPECT_EQ(bar->fillAmount(), 0.f);
  EXPECT_EQ(ui.Build().size(), 0u);
}

// Group alpha fades what is below; the graphic's own colour multiplies it.
TEST_F(Drawing, CanvasGroupAlphaMultipliesTheColours) {
  eng::ui::Image* img = Box("Panel", {0.f, 0.f}, {50.f, 50.f}, nullptr, {1.f, 0.5f, 0.f, 0.8f});
  root->gameObject()->AddComponent<eng::ui::CanvasGroup>()->alpha = 0.5f;
  ASSERT_EQ(ui.Build().size(), 1u);
  EXPECT_EQ(ui.drawList().quads()[0].color, glm::vec4(1.f, 0.5f, 0.f, 0.4f));
  img->gameObject()->AddComponent<eng::ui::CanvasGroup>()->alpha = 0.f;
  EXPECT_EQ(ui.Build().size(), 0u);
}

// A sliced sprite keeps its border at texture size whatever the rect: here a
// white frame 4 pixels wide around a black centre, stretched to 120 x 80.
TEST_F(Drawing, SlicedSpriteKeepsItsBorder) {
  auto tex = std::make_shared<eng::gfx::Image>(16, 16, eng::gfx::Color(1.f));
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) tex->Set(x, y, {0, 0, 0, 255});
  tex->smooth = false;
  eng::ui::Image* frame = Box("Frame", {0.f, 0.f}, {120.f, 80.f});
  frame->sprite = eng::ui::Sprite::Create(tex, {}, glm::vec4(4.f));
  frame->type = eng::ui::ImageType::Sliced;

  const eng::gfx::Image img = Render();
  EXPECT_EQ(ui.drawList().size(), 9u);
  EXPECT_TRUE(Lit(img, {-58.f, 0.f}));   // left border
  EXPECT_FALSE(Lit(img, {-54.f, 0.f}));  // just inside it
  EXPECT_TRUE(Lit(img, {0.f, 38.f}));    // top border
  EXPECT_FALSE(Lit(img, {0.f, 0.f}));
  // The white area is the 4-pixel ring: 120*80 - 112*72.
  EXPECT_NEAR(LitCount(img), 120 * 80 - 112 * 72, 60);
}

// Text lands inside its rect on the side its alignment says, scaled with the
// canvas; best fit shrinks a long text into the rect.
TEST_F(Drawing, TextIsAlignedInsideItsRect) {
  auto* rt = eng::ui::NewUiObject("Label", root);
  rt->Place({0.5f, 0.5f}, {0.f, 0.f}, {180.f, 60.f});
  auto* text = rt->gameObject()->AddComponent<eng::ui::Text>();
  text->text = "42";
  text->fontSize = 30.f;

  auto glyphBounds = [&] {
    const auto& quads = ui.Build().quads();
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& q : quads)
      for (glm::vec2 c : q.corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
    return std::pair{lo, hi};
  };
  text->alignment = eng::ui::TextAnchor::MiddleRight;
  auto [lo, hi] = glyphBounds();
  ASSERT_EQ(ui.drawList().size(), 2u);
  EXPECT_NEAR(hi.x, 190.f, 4.f);  // the rect's right edge
  EXPECT_GT(lo.y, 70.f);          // inside the rect's rows 70..130
  EXPECT_LT(hi.y, 130.f);

  text->alignment = eng::ui::TextAnchor::UpperLeft;
  std::tie(lo, hi) = glyphBounds();
  EXPECT_NEAR(lo.x, 10.f, 4.f);
  EXPECT_LT(lo.y, 80.f);

  text->text = "a long line of words that cannot fit at this size";
  text->bestFit = true;
  text->maxSize = 30.f;
  std::tie(lo, hi) = glyphBounds();
  EXPECT_LT(text->EffectiveSize(), 30.f);
  EXPECT_GE(lo.x, 9.f);
  EXPECT_LE(hi.x, 191.f);
  EXPECT_GE(lo.y, 69.f);
  EXPECT_LE(hi.y, 131.f);

  text->outline = true;
  const size_t plain = ui.Build().size();
  text->outline = false;
  EXPECT_EQ(plain, ui.Build().size() * 9);
}

}  // namespace

namespace {

// UI parts find their rect whichever was added first, and stop drawing
// when disabled or when the rect goes away.
TEST_F(Drawing, PartsAddedBeforeTheirRectStillDraw) {
  eng::GameObject* go = eng::NewObject("Late", root->transform());
  auto* img = go->AddComponent<eng::ui::Image>();
  EXPECT_EQ(ui.Build().size(), 0u);
  auto* rt = go->AddComponent<eng::ui::RectTransform>();
  EXPECT_EQ(ui.Build().size(), 1u);
  EXPECT_EQ(rt->graphic(), img);
  img->SetEnabled(false);
  EXPECT_EQ(ui.Build().size(), 0u);
  img->SetEnabled(true);
  EXPECT_EQ(ui.Build().size(), 1u);
  eng::DestroyImmediate(rt);
  EXPECT_EQ(ui.Build().size(), 0u);
}

}  // namespace
