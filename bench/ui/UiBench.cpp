// Cost of the UI pass on a screen-sized tree: layout plus draw list, and a
// layout plus hit test as each press does. Reports heap allocations per
// frame, which must be zero once the tree has been drawn once.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

// A lobby-like screen: 12 panels, each a sliced frame with an icon, a filled
// bar, a label with outline and a button; plus a 3-page scroll view of 24
// items. About 300 nodes.
struct Screen {
  // Builds the whole tree once, so the benchmarks measure passes over an unchanging screen. The
  // engine and an immediately loaded scene come first, because the UI objects made below need an
  // active scene to live in.
  Screen() {
    engine.SetBuildList({{"Main", [](eng::Scene&) { return true; }}});
    engine.LoadSceneImmediate(0);
    ui.SetScreenSize({1080.f, 2400.f});
    auto* root = eng::ui::NewUiObject("Canvas");
    root->gameObject()->AddComponent<eng::ui::Canvas>();
    auto tex = std::make_shared<eng::gfx::Image>(64, 64, eng::gfx::Color(1.f));
    // One sprite is shared by the frames, icons and scroll items, while the bars and buttons get
    // an image without one.
    auto sprite = eng::ui::Sprite::Create(tex, {}, glm::vec4(8.f));
    for (int i = 0; i < 12; ++i) {
      auto* panel = eng::ui::NewUiObject("Panel", root);
      // Rows are 150 apart and 140 high, which leaves a gap of 10; the last one, i = 11, sits at
      // -1750.
      panel->Place({0.5f, 1.f}, {0.f, -100.f - i * 150.f}, {900.f, 140.f});
      auto* frame = panel->gameObject()->AddComponent<eng::ui::Image>();
      frame->sprite = sprite;
      frame->type = eng::ui::ImageType::Sliced;
      auto* icon = eng::ui::NewUiObject("Icon", panel);
      icon->Place({0.f, 0.5f}, {70.f, 0.f}, {100.f, 100.f});
      icon->gameObject()->AddComponent<eng::ui::Image>()->sprite = sprite;
      auto* bar = eng::ui::NewUiObject("Bar", panel);
      bar->Place({0.5f, 0.5f}, {0.f, -40.f}, {500.f, 30.f});
      auto* fill = bar->gameObject()->AddComponent<eng::ui::Image>();
      fill->type = eng::ui::ImageType::Filled;
      fill->fillMethod = eng::ui::FillMethod::Horizontal;
      // Runs from 0.3 for the first panel to 0.85 for the last, so every bar is partly filled.
      fill->SetFillAmount(0.3f + 0.05f * i);
      auto* label = eng::ui::NewUiObject("Label", panel);
      label->Place({0.5f, 0.5f}, {0.f, 20.f}, {500.f, 60.f});
      auto* text = label->gameObject()->AddComponent<eng::ui::Text>();
      text->text = "UPGRADE 1250";
      text->outline = true;
      auto* btn = eng::ui::NewUiObject("Button", panel);
      btn->Place({1.f, 0.5f}, {-90.f, 0.f}, {150.f, 100.f});
      btn->gameObject()->AddComponent<eng::ui::Image>();
      btn->gameObject()->AddComponent<eng::ui::Button>();
    }
    auto* view = eng::ui::NewUiObject("View", root);
    view->Place({0.5f, 0.f}, {0.f, 300.f}, {1080.f, 500.f});
    view->gameObject()->AddComponent<eng::ui::Image>()->color.a = 0.f;
    view->gameObject()->AddComponent<eng::ui::RectMask>();
    auto* content = eng::ui::NewUiObject("Content", view);
    content->SetAnchors({0.f, 0.f}, {0.f, 1.f});
    content->pivot = {0.f, 0.5f};
    // Both anchors have x = 0, so the width comes from here alone: 3240, three pages side by side.
    // The y anchors span the parent, so a zero delta keeps the view's height.
    content->sizeDelta = {3 * 1080.f, 0.f};
    view->gameObject()->AddComponent<eng::ui::ScrollRect>()->content = content;
    for (int p = 0; p < 3; ++p) {
      auto* page = eng::ui::NewUiObject("Page", content);
      page->SetAnchors({0.f, 0.f}, {0.f, 1.f});
      page->pivot = {0.f, 0.5f};
      page->anchoredPosition = {p * 1080.f, 0.f};
      page->sizeDelta = {1080.f, 0.f};
      for (int k = 0; k < 8; ++k) {
        auto* item = eng::ui::NewUiObject("Item", page);
        // Four columns and two rows per page: k = 5 gives column 1, row 1, placed at (400, -370).
        item->Place({0.f, 1.f}, {140.f + (k % 4) * 260.f, -130.f - (k / 4) * 240.f}, {220.f, 220.f});
        item->gameObject()->AddComponent<eng::ui::Image>()->sprite = sprite;
        item->gameObject()->AddComponent<eng::ui::Button>();
      }
    }
  }
  // Declared before the UI system, so it is constructed first and destroyed last.
  eng::Engine engine;
  eng::ui::UiSystem ui{nullptr};
};

void BM_BuildDrawList(benchmark::State& state) {
  Screen s;
  s.ui.Build();  // glyphs into the atlas, lists to their size
  // Taken after the first build, so its one-off allocations stay out of the per-frame figure.
  const long long before = bench::Allocations();
  size_t quads = 0;
  for (auto _ : state) {
    quads = s.ui.Build().size();
    benchmark::DoNotOptimize(quads);
  }
  const long long allocs = bench::Allocations() - before;  // before the counters allocate
  state.counters["quads"] = static_cast<double>(quads);
  // The library divides the total by the iteration count, so even a rare allocation shows up as a
  // fraction: 5 over 1000 iterations reads 0.005.
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuildDrawList);

void BM_LayoutAndRaycast(benchmark::State& state) {
  Screen s;
  // A full build, although the loop only lays out and hit-tests, so that first-use allocations
  // happen before the baseline count.
  s.ui.Build();
  const long long before = bench::Allocations();
  for (auto _ : state) {
    // Repeated in each iteration, so the time covers layout and hit test together, always at the
    // same point.
    s.ui.Layout();
    benchmark::DoNotOptimize(s.ui.Raycast({500.f, 400.f}));
  }
  // Read before the counter is stored, as in the benchmark above.
  const long long allocs = bench::Allocations() - before;
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LayoutAndRaycast);

}  // namespace

BENCHMARK_MAIN();
