// Buttons, the paged scroll view and the tween animation component.
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TweenAnimation.h"

namespace {

using uitest::UiFixture;

class Controls : public UiFixture {
 protected:
  eng::ui::Button* MakeButton(glm::vec2 pos, eng::ui::RectTransform* parent = nullptr) {
    eng::ui::Image* img = Box("Button", pos, {200.f, 100.f}, parent);
    return img->gameObject()->AddComponent<eng::ui::Button>();
  }
};

TEST_F(Controls, ButtonListenersAddRemoveAndInteractable) {
  eng::ui::Button* b = MakeButton({0.f, 0.f});
  int first = 0, second = 0;
  const eng::ListenerId id1 = b->onClick.AddListener([&] { ++first; });
  b->onClick.AddListener([&] { ++second; });

  Tap(At({0.f, 0.f}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  b->onClick.RemoveListener(id1);
  Tap(At({0.f, 0.f}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);

  // Not interactable: the press is taken (nothing below gets it) but no click.
  b->interactable = false;
  Tap(At({0.f, 0.f}));
  EXPECT_EQ(second, 2);
  // The button draws in its disabled tint.
  EXPECT_EQ(ui.Build().quads().back().color, b->disabledColor);

  // A locked canvas group above has the same effect.
  b->interactable = true;
  auto* group = root->gameObject()->AddComponent<eng::ui::CanvasGroup>();
  group->interactable = false;
  Tap(At({0.f, 0.f}));
  EXPECT_EQ(second, 2);
  group->interactable = true;
  Tap(At({0.f, 0.f}));
  EXPECT_EQ(second, 3);

  b->onClick.RemoveAllListeners();
  Tap(At({0.f, 0.f}));
  EXPECT_EQ(second, 3);
  EXPECT_EQ(b->onClick.listenerCount(), 0u);
}

// A press shows the pressed tint and scale; releasing off the button is no
// click. A listener that removes itself while clicked runs once.

// Headless frames walk no UI, yet taps land as on a drawn screen: a press
// lays the tree out as it stands, so a moved button and a canvas group
// closed since the last pass are seen.
TEST_F(Controls, HeadlessFramesWalkNoTreeAndTapsStillLand) {
  ui.buildDrawList = false;
  eng::ui::Button* b = MakeButton({0.f, 0.f});
  auto* group = b->gameObject()->AddComponent<eng::ui::CanvasGroup>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });

  const uint64_t before = ui.layoutPasses();
  engine.RunFrames(10);
  EXPECT_EQ(ui.layoutPasses(), before);
  EXPECT_TRUE(ui.drawList().empty());

  Tap(At({0.f, 0.f}));
  EXPECT_EQ(clicks, 1);

  b->rectTransform()->anchoredPosition = {0.f, 400.f};
  Tap(At({0.f, 0.f}));
  EXPECT_EQ(clicks, 1);
  Tap(At({0.f, 400.f}));
  EXPECT_EQ(clicks, 2);

  group->interactable = false;
  Tap(At({0.f, 400.f}));
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(b->IsInteractable());

  // Drawn frames walk the tree once each.
  ui.buildDrawList = true;
  const uint64_t drawn = ui.layoutPasses();
  engine.RunFrames(3);
  EXPECT_EQ(ui.layoutPasses(), drawn + 3);
}
TEST_F(Controls, ButtonPressLooksPressedAndClicksOnlyWhenReleasedOverIt) {
  eng::ui::Button* b = MakeButton({0.f, 0.f});
  int clicks = 0;
  eng::ListenerId self = 0;
  self = b->onClick.AddListener([&] {
    ++clicks;
    b->onClick.RemoveListener(self);
  });

  eng::Input::InjectPointerDown(At({0.f, 0.f}));
  engine.Frame();
  EXPECT_TRUE(b->isPressed());
  const eng::gfx::Quad2D& q = ui.Build().quads().back();
  EXPECT_EQ(q.color, b->pressedColor);
  EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 200.f * b->pressedScale, 1e-3f);

  eng::Input::InjectPointerUp(At({0.f, 300.f}));
  engine.Frame();
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(clicks, 0);

  Tap(At({0.f, 0.f}));
  Tap(At({0.f, 0.f}));
  EXPECT_EQ(clicks, 1);
}

class PagedScroll : public Controls {
 protected:
  PagedScroll() {
    view = eng::ui::NewUiObject("View", root);
    view->Stretch();
    auto* bg = view->gameObject()->AddComponent<eng::ui::Image>();
    bg->color.a = 0.f;
    view->gameObject()->AddComponent<eng::ui::RectMask>();
    content = eng::ui::NewUiObject("Content", view);
    content->anchorMin = {0.f, 0.f};
    content->anchorMax = {0.f, 1.f};
    content->pivot = {0.f, 0.5f};
    content->sizeDelta = {3 * 1080.f, 0.f};
    for (int i = 0; i < 3; ++i) {
      auto* page = eng::ui::NewUiObject("Page", content);
      page->anchorMin = {0.f, 0.f};
      page->anchorMax = {0.f, 1.f};
      page->pivot = {0.f, 0.5f};
      page->anchoredPosition = {i * 1080.f, 0.f};
      page->sizeDelta = {1080.f, 0.f};
    }
    scroll = view->gameObject()->AddComponent<eng::ui::ScrollRect>();
    scroll->content = content;
    scroll->onPageSelected.Add([this](int p) { selected.push_back(p); });
  }

  // Drags from `from` by `dx` screen pixels in `frames` equal steps, releases
  // and lets the view settle.
  void Swipe(glm::vec2 from, float dx, int frames) {
    eng::Input::InjectPointerDown(from);
    engine.Frame();
    for (int i = 1; i <= frames; ++i) {
      eng::Input::InjectPointerMove(from + glm::vec2(dx * i / frames, 0.f));
      engine.Frame();
    }
    for (int i = 0; i < 20; ++i) engine.Frame();  // the finger rests: no flick
    eng::Input::InjectPointerUp(from + glm::vec2(dx, 0.f));
    engine.RunFrames(60);
  }

  eng::ui::RectTransform* view = nullptr;
  eng::ui::RectTransform* content = nullptr;
  eng::ui::ScrollRect* scroll = nullptr;
  std::vector<int> selected;
};

TEST_F(PagedScroll, SnapsToTheNearestPageAndReportsIt) {
  EXPECT_EQ(scroll->PageCount(), 3);
  Swipe(At({300.f, 0.f}), -700.f, 10);  // past half a page
  EXPECT_EQ(selected, std::vector<int>{1});
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -1080.f);
  EXPECT_EQ(scroll->currentPage(), 1);

  Swipe(At({0.f, 0.f}), 300.f, 10);  // less than half back: stays
  EXPECT_EQ(selected, (std::vector<int>{1, 1}));
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -1080.f);

  // Pulled past the last page it springs back to it.
  Swipe(At({300.f, 0.f}), -2000.f, 10);
  EXPECT_EQ(selected.back(), 2);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -2160.f);
}

TEST_F(PagedScroll, AQuickFlickTurnsOnePage) {
  eng::Input::InjectPointerDown(At({0.f, 0.f}));
  engine.Frame();
  eng::Input::InjectPointerMove(At({-60.f, 0.f}));
  engine.Frame();
  eng::Input::InjectPointerMove(At({-150.f, 0.f}));
  eng::Input::InjectPointerUp(At({-150.f, 0.f}));
  engine.RunFrames(60);
  EXPECT_EQ(selected, std::vector<int>{1});
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -1080.f);
}

TEST_F(PagedScroll, GoToPageClampsAndJumpsOrGlides) {
  scroll->GoToPage(9, false);
  EXPECT_EQ(selected, std::vector<int>{2});
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -2160.f);

  scroll->GoToPage(0);
  EXPECT_EQ(scroll->currentPage(), 0);
  EXPECT_TRUE(selected.size() == 1);  // reported when it arrives
  engine.RunFrames(60);
  EXPECT_EQ(selected, (std::vector<int>{2, 0}));
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0.f);

  // Moving the content by hand during a glide ends the glide there.
  scroll->GoToPage(2);
  engine.RunFrames(2);
  content->anchoredPosition.x = 0.f;
  engine.RunFrames(60);
  EXPECT_EQ(content->anchoredPosition.x, 0.f);
  EXPECT_EQ(selected, (std::vector<int>{2, 0}));
  EXPECT_EQ(scroll->currentPage(), 0);

  // The glide runs on unscaled time: a paused game still scrolls.
  eng::Time::SetTimeScale(0.f);
  scroll->GoToPage(1);
  engine.RunFrames(60);
  EXPECT_EQ(selected.back(), 1);
}

// Dragging the view from a button on a page scrolls and does not click it;
// a tap on the button still clicks.
TEST_F(PagedScroll, DraggingFromAButtonScrollsWithoutClicking) {
  eng::ui::Button* b = MakeButton({0.f, 0.f}, content->GetComponent<eng::ui::RectTransform>());
  b->rectTransform()->anchorMin = b->rectTransform()->anchorMax = {0.f, 0.5f};
  b->rectTransform()->anchoredPosition = {540.f, 0.f};
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });

  Swipe(At({0.f, 0.f}), -700.f, 10);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(selected, std::vector<int>{1});

  scroll->GoToPage(0, false);
  Tap(At({0.f, 0.f}));
  EXPECT_EQ(clicks, 1);
}

struct TweenCase {
  eng::ui::TweenLoop loop;
  int loops;
  float at;        // seconds
  float expected;  // x scale
};

TEST_F(Controls, TweenAnimationLoopsPausesAndResumes) {
  const TweenCase cases[] = {
      {eng::ui::TweenLoop::Yoyo, -1, 0.5f, 1.5f},   {eng::ui::TweenLoop::Yoyo, -1, 1.25f, 1.75f},
      {eng::ui::TweenLoop::Yoyo, -1, 2.25f, 1.25f}, {eng::ui::TweenLoop::Restart, -1, 1.25f, 1.25f},
      {eng::ui::TweenLoop::Yoyo, 2, 5.f, 1.f},      {eng::ui::TweenLoop::Restart, 2, 5.f, 2.f},
  };
  for (const TweenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "loops " << c.loops << " at " << c.at);
    eng::ui::Image* img = Box("Pulse", {0.f, 0.f}, {100.f, 100.f});
    auto* tw = img->gameObject()->AddComponent<eng::ui::TweenAnimation>();
    tw->from = glm::vec3(1.f);
    tw->to = glm::vec3(2.f);
    tw->duration = 1.f;
    tw->ease = eng::ui::TweenEase::Linear;
    tw->loopType = c.loop;
    tw->loops = c.loops;
    EXPECT_NEAR(tw->Evaluate(c.at).x, c.expected, 1e-4f);
    eng::DestroyImmediate(img->gameObject());
  }

  // Played by the engine: paused it holds, resumed it continues.
  eng::ui::Image* img = Box("Pulse", {0.f, 0.f}, {100.f, 100.f});
  auto* tw = img->gameObject()->AddComponent<eng::ui::TweenAnimation>();
  tw->property = eng::ui::TweenProperty::Position;
  tw->from = glm::vec3(0.f);
  tw->to = glm::vec3(100.f, 0.f, 0.f);
  tw->duration = 1.f;
  tw->ease = eng::ui::TweenEase::Linear;
  engine.RunFrames(30);  // 0.5 s
  const float x = img->rectTransform()->anchoredPosition.x;
  EXPECT_NEAR(x, 50.f, 2.f);
  tw->Pause();
  engine.RunFrames(30);
  EXPECT_EQ(img->rectTransform()->anchoredPosition.x, x);
  tw->Play();
  engine.RunFrames(15);
  EXPECT_NEAR(img->rectTransform()->anchoredPosition.x, x + 25.f, 1e-3f);

  // On unscaled time it runs through a pause of the game clock.
  tw->unscaledTime = true;
  eng::Time::SetTimeScale(0.f);
  engine.RunFrames(15);
  EXPECT_NEAR(img->rectTransform()->anchoredPosition.x, x + 50.f, 1e-3f);
}

// Paused before it ever started, it does not start by itself.
TEST_F(Controls, TweenAnimationPausedBeforeStartStaysPaused) {
  eng::ui::Image* img = Box("Hand", {0.f, 0.f}, {100.f, 100.f});
  auto* tw = img->gameObject()->AddComponent<eng::ui::TweenAnimation>();
  tw->property = eng::ui::TweenProperty::Rotation;
  tw->from = glm::vec3(0.f);
  tw->to = glm::vec3(0.f, 0.f, -27.f);
  tw->Pause();
  engine.RunFrames(10);
  EXPECT_FALSE(tw->isPlaying());
  EXPECT_EQ(img->transform()->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
}

}  // namespace

namespace {

// A copy of a template panel works on its own parts: its scroll view moves
// its own content, and the template's click listeners stay behind.
TEST_F(Controls, CopiesOfATemplateUseTheirOwnParts) {
  eng::GameObject* tpl = engine.NewTemplate("Panel");
  auto* trt = tpl->AddComponent<eng::ui::RectTransform>();
  trt->Stretch();
  tpl->AddComponent<eng::ui::Image>();
  auto* tbutton = tpl->AddComponent<eng::ui::Button>();
  int templateClicks = 0;
  tbutton->onClick.AddListener([&] { ++templateClicks; });
  auto* tcontent = engine.NewObject("Content", &tpl->transform())->AddComponent<eng::ui::RectTransform>();
  auto* tscroll = tpl->AddComponent<eng::ui::ScrollRect>();
  tscroll->content = tcontent;
  tscroll->pageWidth = 1080.f;
  tscroll->pageCount = 2;

  eng::GameObject* copy = eng::Instantiate(*tpl, root->transform());
  auto* scroll = copy->GetComponent<eng::ui::ScrollRect>();
  ASSERT_TRUE(scroll->content);
  EXPECT_EQ(scroll->content->gameObject()->transform().parent(), &copy->transform());
  scroll->GoToPage(1, false);
  EXPECT_EQ(scroll->content->anchoredPosition.x, -1080.f);
  EXPECT_EQ(tcontent->anchoredPosition.x, 0.f);

  int copyClicks = 0;
  copy->GetComponent<eng::ui::Button>()->onClick.AddListener([&] { ++copyClicks; });
  Tap(At({0.f, 0.f}));
  EXPECT_EQ(copyClicks, 1);
  EXPECT_EQ(templateClicks, 0);
}

}  // namespace
