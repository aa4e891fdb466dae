// The widget sheet through the GL ES renderer on an offscreen surface: saved
// as a PNG for a look, and compared with the software rasteriser. Skips when
// no GL ES 3 context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GlContext.h"
#include "WidgetSheet.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace {

TEST(WidgetSheetGl, RendersOffscreenLikeTheSoftwareRasteriser) {
  constexpr int kW = 540, kH = 960;
  eng::Engine engine;
  engine.SetBuildList({{"Main", [](eng::Scene&) { return true; }}});
  engine.LoadSceneImmediate(0);
  eng::RenderApp app;
  OPEN_GL_OR_END(app, kW, kH);

  eng::InputSystem input;
  eng::ui::UiSystem ui(&input);
  engine.AddSystem(&input, eng::InputSystem::kOrder);
  engine.AddSystem(&ui, eng::ui::UiSystem::kOrder);
  app.Attach(engine);
  app.renderer()->AddOverlay(&ui.drawList());
  ui.SetScreenSize({static_cast<float>(app.width()), static_cast<float>(app.height())});

  auto* root = eng::ui::NewUiObject("Canvas");
  root->gameObject()->AddComponent<eng::ui::Canvas>();
  uitest::WidgetSheet w = uitest::BuildWidgetSheet(root);
  ui.Layout();
  eng::Input::InjectPointerDown(w.pressed->rectTransform()->ScreenBounds().center());
  engine.Frame();  // routes the press, lays out, builds the list and renders it
  ASSERT_TRUE(w.pressed->isPressed());

  eng::gfx::Image gpu;
  app.context().ReadPixels(gpu);
  const std::string path = std::string(SHOOTER_BINARY_DIR) + "/ui_widget_sheet_gl.png";
  EXPECT_TRUE(gpu.WritePng(path));

  eng::gfx::Image cpu(kW, kH, eng::gfx::Color(0.f, 0.f, 0.f, 1.f));
  eng::gfx::RasterizeDrawList(ui.drawList(), cpu);
  ASSERT_EQ(gpu.width(), kW);
  ASSERT_EQ(gpu.height(), kH);
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const eng::gfx::Rgba8 a = gpu.At(x, y), b = cpu.At(x, y);
      differ += std::abs(a.r - b.r) > 40 || std::abs(a.g - b.g) > 40 || std::abs(a.b - b.b) > 40;
    }
  // Edges and glyph sampling may differ by a pixel; the picture may not.
  EXPECT_LT(differ, kW * kH / 100) << "see " << path;

  // The bar's fill ends at 60% of its width on screen.
  const eng::ui::Rect bar = w.bar->rectTransform()->ScreenBounds();
  auto green = [&](float share) {
    const int x = static_cast<int>(bar.xMin() + bar.width * share);
    const int y = kH - 1 - static_cast<int>(bar.center().y + 8.f);
    return eng::gfx::ToColor(gpu.At(x, y)).g > 0.6f;
  };
  EXPECT_TRUE(green(0.55f));
  EXPECT_FALSE(green(0.65f));

  app.renderer()->RemoveOverlay(&ui.drawList());
  engine.RemoveSystem(&ui);
  engine.RemoveSystem(&input);
  app.Detach();
}

}  // namespace
