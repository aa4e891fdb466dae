// The widget sheet drawn by the software rasteriser, saved as a PNG for a
// look, with the pixels that must be right checked.
#include <string>

#include "UiFixture.h"
#include "WidgetSheet.h"

namespace {

class WidgetSheetPixels : public uitest::UiFixture {};

TEST_F(WidgetSheetPixels, DrawsEveryWidgetWhereItBelongs) {
  ui.SetScreenSize({540.f, 960.f});  // half the reference: canvas scale 0.5
  uitest::WidgetSheet w = uitest::BuildWidgetSheet(root);
  ui.Layout();
  eng::Input::InjectPointerDown(w.pressed->rectTransform()->ScreenBounds().center());
  engine.Frame();
  ASSERT_TRUE(w.pressed->isPressed());

  eng::gfx::Image frame(540, 960, eng::gfx::Color(0.f, 0.f, 0.f, 1.f));
  eng::gfx::RasterizeDrawList(ui.Build(), frame);
  const std::string path = std::string(SHOOTER_BINARY_DIR) + "/ui_widget_sheet.png";
  EXPECT_TRUE(frame.WritePng(path));

  auto px = [&](glm::vec2 screenYUp) {
    return eng::gfx::ToColor(frame.At(static_cast<int>(screenYUp.x), 959 - static_cast<int>(screenYUp.y)));
  };
  // The 65% ring: orange at three o'clock (a quarter from the top), the
  // faint backing at nine o'clock (past 65%).
  const glm::vec2 c = w.ring->rectTransform()->ScreenBounds().center();
  const float r = 52.f / 128.f * 130.f;  // ring radius in pixels at scale 0.5
  EXPECT_GT(px(c + glm::vec2(r, 0.f)).r, 0.8f);
  EXPECT_LT(px(c + glm::vec2(r, 0.f)).b, 0.4f);
  EXPECT_LT(px(c + glm::vec2(-r, 0.f)).r, 0.5f);
  // The bar is green on its left 60% and shows the frame on the right.
  const eng::ui::Rect bar = w.bar->rectTransform()->ScreenBounds();
  EXPECT_GT(px({bar.xMin() + bar.width * 0.1f, bar.center().y + 8.f}).g, 0.6f);
  EXPECT_LT(px({bar.xMin() + bar.width * 0.9f, bar.center().y + 8.f}).g, 0.6f);
  // Nothing of the scroll content leaks out of its view.
  const eng::ui::Rect view = w.view->ScreenBounds();
  EXPECT_EQ(px({view.xMin() - 3.f, view.center().y}), px({view.xMin() - 3.f, view.yMax() + 20.f}));
}

}  // namespace
