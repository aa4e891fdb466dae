// Rect layout: anchors, pivots and canvas scaling at different screens.
#include "UiFixture.h"

namespace {

using eng::ui::Rect;
using uitest::UiFixture;

class Layout : public UiFixture {};

struct ScreenCase {
  glm::vec2 screen;
  float match;
  float scale;  // expected canvas scale
};

// A badge pinned 20 units inside the top-right corner and a panel inset 40
// units from every edge stay where the layout says on every screen shape.
TEST_F(Layout, AnchorsFollowTheScreenAtEveryResolution) {
  const ScreenCase cases[] = {
      {{1080.f, 1920.f}, 0.f, 1.f},       // the reference
      {{720.f, 1280.f}, 0.f, 2.f / 3.f},  // same shape, smaller
      {{1080.f, 2400.f}, 0.f, 1.f},       // taller phone, width kept
      {{1080.f, 2400.f}, 1.f, 1.25f},     // taller phone, height kept
  };
  auto* badge = eng::ui::NewUiObject("Badge", root);
  badge->anchorMin = badge->anchorMax = {1.f, 1.f};
  badge->pivot = {1.f, 1.f};
  badge->anchoredPosition = {-20.f, -20.f};
  badge->sizeDelta = {200.f, 100.f};
  auto* panel = eng::ui::NewUiObject("Panel", root);
  panel->Stretch();
  panel->sizeDelta = {-80.f, -80.f};

  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    ui.SetScreenSize(c.screen);
    canvas->matchWidthOrHeight = c.match;
    ui.Layout();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);

    const Rect b = badge->ScreenBounds();
    EXPECT_NEAR(b.xMax(), c.screen.x - 20.f * c.scale, 0.01f);
    EXPECT_NEAR(b.yMax(), c.screen.y - 20.f * c.scale, 0.01f);
    EXPECT_NEAR(b.width, 200.f * c.scale, 0.01f);
    EXPECT_NEAR(b.height, 100.f * c.scale, 0.01f);

    const Rect p = panel->ScreenBounds();
    EXPECT_NEAR(p.xMin(), 40.f * c.scale, 0.01f);
    EXPECT_NEAR(p.yMin(), 40.f * c.scale, 0.01f);
    EXPECT_NEAR(p.xMax(), c.screen.x - 40.f * c.scale, 0.01f);
    EXPECT_NEAR(p.yMax(), c.screen.y - 40.f * c.scale, 0.01f);
    // The on-demand rect agrees with the layout pass.
    EXPECT_NEAR(panel->rect().width * c.scale, p.width, 0.01f);
  }
}

// Children are placed in their parent's rect; a parent's scale and rotation
// about its pivot carry the children with it.
TEST_F(Layout, NestedRectsFollowParentPivotScaleAndRotation) {
  auto* parent = eng::ui::NewUiObject("Parent", root);
  parent->Place({0.f, 0.f}, {100.f, 200.f}, {400.f, 300.f});
  parent->pivot = {0.f, 0.f};  // bottom-left corner at (100, 200)
  auto* child = eng::ui::NewUiObject("Child", parent);
  child->anchorMin = child->anchorMax = {1.f, 0.5f};  // right edge middle of the parent
  child->pivot = {1.f, 0.5f};
  child->sizeDelta = {50.f, 50.f};

  ui.Layout();
  Rect b = child->ScreenBounds();
  EXPECT_NEAR(b.xMax(), 500.f, 1e-3f);
  EXPECT_NEAR(b.center().y, 350.f, 1e-3f);

  parent->transform()->SetLocalScale({2.f, 2.f, 1.f});
  ui.Layout();
  b = child->ScreenBounds();
  EXPECT_NEAR(b.xMax(), 900.f, 1e-3f);  // 100 + 2 * 400
  EXPECT_NEAR(b.width, 100.f, 1e-3f);

  parent->transform()->SetLocalScale({1.f, 1.f, 1.f});
  parent->transform()->SetLocalEulerAngles({0.f, 0.f, 90.f});  // counter-clockwise about (100, 200)
  ui.Layout();
  b = child->ScreenBounds();
  // The parent's right-middle point (400, 150 from the pivot) turns to (-150, 400).
  EXPECT_NEAR(b.center().x, 100.f - 150.f, 1e-2f);
  EXPECT_NEAR(b.center().y, 200.f + 400.f - 25.f, 1e-2f);
  EXPECT_TRUE(child->ContainsScreenPoint(b.center()));
}

TEST_F(Layout, NativeSizeTakesTheSpriteSizeAndFixesTheAnchors) {
  auto tex = std::make_shared<eng::gfx::Image>(64, 32);
  eng::ui::Image* img = Box("Icon", {0.f, 0.f}, {10.f, 10.f});
  auto* rt = img->rectTransform();
  rt->anchorMin = {0.f, 0.f};
  rt->anchorMax = {1.f, 1.f};
  img->SetNativeSize();  // no sprite: nothing changes
  EXPECT_EQ(rt->anchorMax, glm::vec2(1.f, 1.f));

  img->sprite = eng::ui::Sprite::Create(tex, {8.f, 0.f, 40.f, 24.f});
  img->SetNativeSize();
  EXPECT_EQ(rt->anchorMax, rt->anchorMin);
  EXPECT_EQ(rt->sizeDelta, glm::vec2(40.f, 24.f));
}

}  // namespace

#include "engine/ui/GridLayout.h"

namespace {

// Five active children of a grid of three columns, the block centred in its
// rect; an inactive child takes no cell.
TEST_F(Layout, GridPlacesActiveChildrenRowByRow) {
  auto* grid = eng::ui::NewUiObject("Grid", root);
  grid->Place({0.5f, 0.5f}, {0.f, 0.f}, {400.f, 200.f});  // screen 340..740 x 860..1060
  auto* layout = grid->gameObject()->AddComponent<eng::ui::GridLayout>();
  layout->cellSize = {100.f, 50.f};
  layout->spacing = {10.f, 20.f};
  layout->columns = 3;
  layout->childAlignment = {0.5f, 0.5f};
  std::vector<eng::ui::RectTransform*> cells;
  for (int i = 0; i < 6; ++i) {
    cells.push_back(eng::ui::NewUiObject("Cell", grid));
    cells.back()->pivot = {0.f, 1.f};  // placement must not depend on the pivot
  }
  cells[1]->gameObject()->SetActive(false);

  ui.Layout();
  // Block: 3 * 100 + 2 * 10 = 320 wide, 2 * 50 + 20 = 120 high, centred.
  const float left = 540.f - 160.f, top = 960.f + 60.f;
  const glm::vec2 expectedMin[] = {{left, top - 50.f},         {0.f, 0.f},          {left + 110.f, top - 50.f},
                                   {left + 220.f, top - 50.f}, {left, top - 120.f}, {left + 110.f, top - 120.f}};
  for (int i = 0; i < 6; ++i) {
    if (i == 1) continue;
    SCOPED_TRACE(i);
    const Rect b = cells[i]->ScreenBounds();
    EXPECT_NEAR(b.xMin(), expectedMin[i].x, 1e-3f);
    EXPECT_NEAR(b.yMin(), expectedMin[i].y, 1e-3f);
    EXPECT_NEAR(b.width, 100.f, 1e-3f);
    EXPECT_NEAR(b.height, 50.f, 1e-3f);
  }
}

}  // namespace

#include "engine/ui/Text.h"

namespace {

// A canvas fitting the safe area keeps clear of the insets (a status bar at
// the top, a banner's strip at the bottom); one that does not covers the
// whole screen; what each frame draws is listed with the screen it belongs
// to, window pixels y down.
TEST_F(Layout, SafeAreaCanvasesKeepClearOfTheInsetsAndDrawnElementsAreListed) {
  ui.SetScreenSize({1080.f, 2400.f});
  ui.SetSafeInsets({0.f, 100.f, 0.f, 150.f});
  auto* screen = eng::ui::NewUiObject("Screen", root);
  screen->Stretch();
  auto* top = eng::ui::NewUiObject("TopBar", screen);
  top->anchorMin = {0.f, 1.f};
  top->anchorMax = {1.f, 1.f};
  top->pivot = {0.5f, 1.f};
  top->sizeDelta = {0.f, 200.f};
  top->gameObject()->AddComponent<eng::ui::Image>();
  auto* label = eng::ui::NewUiObject("Label", top);
  label->Stretch();
  label->gameObject()->AddComponent<eng::ui::Text>()->SetText("COINS");
  auto* bottom = eng::ui::NewUiObject("Dots", screen);
  bottom->Place({0.5f, 0.f}, {0.f, 50.f}, {300.f, 100.f});
  bottom->gameObject()->AddComponent<eng::ui::Image>();
  auto* hidden = eng::ui::NewUiObject("Clear", screen);
  hidden->Place({0.5f, 0.5f}, {0.f, 0.f}, {100.f, 100.f});
  hidden->gameObject()->AddComponent<eng::ui::Image>()->color = glm::vec4(0.f);

  auto* adRoot = eng::ui::NewUiObject("AdCanvas");
  auto* adCanvas = adRoot->gameObject()->AddComponent<eng::ui::Canvas>();
  adCanvas->fitsSafeArea = false;
  adCanvas->sortOrder = 100;
  auto* banner = eng::ui::NewUiObject("Banner", adRoot);
  banner->anchorMin = {0.f, 0.f};
  banner->anchorMax = {1.f, 0.f};
  banner->pivot = {0.5f, 0.f};
  banner->sizeDelta = {0.f, 150.f};
  banner->gameObject()->AddComponent<eng::ui::Image>();

  const Rect safe = ui.SafeArea();
  EXPECT_EQ(safe.y, 150.f);
  EXPECT_EQ(safe.height, 2400.f - 250.f);
  ui.Layout();
  EXPECT_NEAR(top->ScreenBounds().yMax(), 2400.f - 100.f, 0.01f) << "under the status bar";
  EXPECT_NEAR(bottom->ScreenBounds().yMin(), 150.f, 0.01f) << "above the banner";
  EXPECT_NEAR(banner->ScreenBounds().yMin(), 0.f, 0.01f) << "the banner's own canvas takes the strip";

  const auto drawn = ui.CollectDrawn();
  auto find = [&](const char* name) -> const eng::ui::UiSystem::DrawnElement* {
    for (const auto& e : drawn)
      if (e.object && e.object->name == name) return &e;
    return nullptr;
  };
  using Kind = eng::ui::UiSystem::DrawnElement::Kind;
  ASSERT_TRUE(find("TopBar") && find("Label") && find("Dots") && find("Banner"));
  EXPECT_EQ(find("Clear"), nullptr) << "nothing of it is on screen";
  EXPECT_NEAR(find("TopBar")->rect.y, 100.f, 0.01f);
  EXPECT_NEAR(find("TopBar")->rect.h, 200.f, 0.01f);
  EXPECT_NEAR(find("Dots")->rect.Bottom(), 2400.f - 150.f, 0.01f);
  EXPECT_EQ(find("Label")->kind, Kind::Text);
  EXPECT_EQ(find("Label")->text, "COINS");
  EXPECT_LT(find("Label")->rect.w, 1080.f) << "a text's bounds are its glyphs'";
  EXPECT_EQ(find("Label")->screen.get(), screen->gameObject());
  EXPECT_EQ(find("Banner")->screen.get(), banner->gameObject());
  EXPECT_NEAR(find("Banner")->rect.Bottom(), 2400.f, 0.01f);
}

}  // namespace
