// Pointer routing: which object a press reaches, and how drags travel.
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"

namespace {

using eng::ui::PointerEventData;
using uitest::UiFixture;

// Records every event it receives, by name.
class Recorder : public eng::Component,
                 public eng::ui::IPointerDownHandler,
                 public eng::ui::IPointerUpHandler,
                 public eng::ui::IPointerClickHandler,
                 public eng::ui::IBeginDragHandler,
                 public eng::ui::IDragHandler,
                 public eng::ui::IEndDragHandler {
  ENG_COMPONENT(Recorder)
 public:
  std::vector<std::string> log;
  std::vector<glm::vec2> dragDeltas;
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    log.push_back("drag");
    dragDeltas.push_back(e.delta);
  }
  void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

class Routing : public UiFixture {};

struct CoverCase {
  const char* what;
  std::function<void(eng::ui::Image& cover)> change;
  bool coverTakesPress;
};

// A cover over a target takes the press unless something makes it no
// target; a fully clear graphic still is one (a transparent tap area).
TEST_F(Routing, PressGoesToTheTopmostTargetAndPassesNonTargets) {
  const CoverCase cases[] = {
      {"plain cover", [](eng::ui::Image&) {}, true},
      {"clear colour", [](eng::ui::Image& c) { c.color.a = 0.f; }, true},
      {"not a raycast target", [](eng::ui::Image& c) { c.raycastTarget = false; }, false},
      {"graphic disabled", [](eng::ui::Image& c) { c.SetEnabled(false); }, false},
      {"object inactive", [](eng::ui::Image& c) { c.gameObject()->SetActive(false); }, false},
      {"group blocks no raycasts",
       [](eng::ui::Image& c) { c.gameObject()->AddComponent<eng::ui::CanvasGroup>()->blocksRaycasts = false; }, false},
      {"group invisible", [](eng::ui::Image& c) { c.gameObject()->AddComponent<eng::ui::CanvasGroup>()->alpha = 0.f; },
       false},
      {"parent group invisible",
       [](eng::ui::Image& c) {
         c.transform()->parent()->gameObject()->AddComponent<eng::ui::CanvasGroup>()->alpha = 0.f;
       },
       false},
  };
  for (const CoverCase& c : cases) {
    SCOPED_TRACE(c.what);
    eng::ui::Image* target = Box("Target", {0.f, 0.f}, {300.f, 300.f});
    auto* targetRec = target->gameObject()->AddComponent<Recorder>();
    auto* holder = eng::ui::NewUiObject("Holder", root);
    holder->Stretch();
    eng::ui::Image* cover = Box("Cover", {50.f, 0.f}, {300.f, 300.f}, holder);
    auto* coverRec = cover->gameObject()->AddComponent<Recorder>();
    c.change(*cover);

    Tap(At({0.f, 0.f}));
    EXPECT_EQ(coverRec->log.size(), c.coverTakesPress ? 3u : 0u);
    EXPECT_EQ(targetRec->log.size(), c.coverTakesPress ? 0u : 3u);

    eng::DestroyImmediate(target->gameObject());
    eng::DestroyImmediate(holder->gameObject());
  }
}

// Events bubble to the nearest ancestor that handles them; a press outside
// every target reaches nobody.
TEST_F(Routing, EventsBubbleToTheNearestHandlingAncestor) {
  eng::ui::Image* panel = Box("Panel", {0.f, 0.f}, {600.f, 600.f});
  auto* rec = panel->gameObject()->AddComponent<Recorder>();
  eng::ui::Image* icon = Box("Icon", {0.f, 0.f}, {100.f, 100.f}, panel->rectTransform());

  Tap(At({0.f, 0.f}));
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(ui.Raycast(At({0.f, 0.f})), icon->gameObject());

  rec->log.clear();
  Tap(At({400.f, 0.f}));
  EXPECT_TRUE(rec->log.empty());
}

// A stroke on a tap area: press, drag events once past the threshold with
// the movement since the previous event, the release delivered to the
// pressed object even off it, and no click because it was a drag.
TEST_F(Routing, DragReportsDeltasAndReleaseReturnsToThePressedObject) {
  eng::ui::Image* area = Box("TapArea", {0.f, 0.f}, {400.f, 400.f});
  area->color.a = 0.f;
  auto* rec = area->gameObject()->AddComponent<Recorder>();
  const glm::vec2 p0 = At({0.f, 0.f});

  eng::Input::InjectPointerDown(p0);
  engine.Frame();
  eng::Input::InjectPointerMove(p0 + glm::vec2(4.f, 0.f));  // under the threshold
  engine.Frame();
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down"}));

  eng::Input::InjectPointerMove(p0 + glm::vec2(20.f, -5.f));
  engine.Frame();
  eng::Input::InjectPointerMove(p0 + glm::vec2(30.f, 10.f));
  eng::Input::InjectPointerMove(p0 + glm::vec2(600.f, 10.f));  // far off the area
  engine.Frame();
  eng::Input::InjectPointerUp(p0 + glm::vec2(600.f, 10.f));
  engine.Frame();

  EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "begin", "drag", "drag", "drag", "up", "end"}));
  ASSERT_EQ(rec->dragDeltas.size(), 3u);
  EXPECT_EQ(rec->dragDeltas[0], glm::vec2(16.f, -5.f));
  EXPECT_EQ(rec->dragDeltas[1], glm::vec2(10.f, 15.f));
  EXPECT_EQ(rec->dragDeltas[2], glm::vec2(570.f, 0.f));

  // Dragged away and back: released over the area, still no click.
  rec->log.clear();
  eng::Input::InjectPointerDown(p0);
  eng::Input::InjectPointerMove(p0 + glm::vec2(50.f, 0.f));
  eng::Input::InjectPointerUp(p0);
  engine.Frame();
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
}

// Parts of a child outside its masked parent take no presses (and draw
// clipped to it).
TEST_F(Routing, MaskedPartsTakeNoPresses) {
  eng::ui::Image* window = Box("Window", {0.f, 0.f}, {200.f, 200.f});
  window->raycastTarget = false;
  window->gameObject()->AddComponent<eng::ui::RectMask>();
  eng::ui::Image* wide = Box("Wide", {0.f, 0.f}, {600.f, 200.f}, window->rectTransform());
  ui.Layout();
  EXPECT_EQ(ui.Raycast(At({50.f, 0.f})), wide->gameObject());
  EXPECT_EQ(ui.Raycast(At({200.f, 0.f})), nullptr);

  const eng::gfx::Quad2D& q = ui.Build().quads().back();
  EXPECT_TRUE(q.clipped);
  EXPECT_EQ(q.clip, (eng::gfx::RectF{440.f, 860.f, 200.f, 200.f}));  // window pixels, y down
}

// Two fingers press two buttons independently.
TEST_F(Routing, PointersAreTrackedSeparately) {
  auto* a = Box("A", {-300.f, 0.f}, {200.f, 200.f})->gameObject()->AddComponent<Recorder>();
  auto* b = Box("B", {300.f, 0.f}, {200.f, 200.f})->gameObject()->AddComponent<Recorder>();
  eng::Input::InjectPointerDown(At({-300.f, 0.f}), 0);
  eng::Input::InjectPointerDown(At({300.f, 0.f}), 1);
  engine.Frame();
  eng::Input::InjectPointerUp(At({300.f, 0.f}), 1);
  engine.Frame();
  EXPECT_EQ(a->log, (std::vector<std::string>{"down"}));
  EXPECT_EQ(b->log, (std::vector<std::string>{"down", "up", "click"}));
  eng::Input::InjectPointerUp(At({-300.f, 0.f}), 0);
  engine.Frame();
  EXPECT_EQ(a->log, (std::vector<std::string>{"down", "up", "click"}));
}

// Sibling order is draw order and decides which of two overlapping
// elements is on top; canvases stack by sort order.
TEST_F(Routing, SiblingOrderAndCanvasOrderDecideWhatIsOnTop) {
  eng::ui::Image* red = Box("Red", {0.f, 0.f}, {200.f, 200.f}, nullptr, {1, 0, 0, 1});
  eng::ui::Image* blue = Box("Blue", {50.f, 0.f}, {200.f, 200.f}, nullptr, {0, 0, 1, 1});
  auto lastColour = [&] { return ui.Build().quads().back().color; };

  EXPECT_EQ(lastColour(), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(ui.Raycast(At({0.f, 0.f})), blue->gameObject());

  red->transform()->SetAsLastSibling();
  EXPECT_EQ(lastColour(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(ui.Raycast(At({0.f, 0.f})), red->gameObject());

  // A second canvas enabled earlier but sorted higher draws over the first.
  auto* overlayRoot = eng::ui::NewUiObject("Overlay");
  auto* overlay = overlayRoot->gameObject()->AddComponent<eng::ui::Canvas>();
  eng::ui::Image* green = Box("Green", {0.f, 0.f}, {100.f, 100.f}, overlayRoot, {0, 1, 0, 1});
  overlay->sortOrder = 5;
  red->transform()->SetAsLastSibling();
  EXPECT_EQ(lastColour(), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(ui.Raycast(At({0.f, 0.f})), green->gameObject());
  overlay->sortOrder = -1;
  EXPECT_EQ(lastColour(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(ui.Raycast(At({0.f, 0.f})), red->gameObject());
}

}  // namespace
