// Any window shape: a window wider than the portrait view shows the view
// centred with bars, and pointer positions map into the view.
#include <gtest/gtest.h>

#include "engine/render/ViewFit.h"

namespace {

constexpr float kPortrait = 1080.f / 1920.f;

TEST(ViewFit, WideWindowsGetAPillarboxAndNarrowOnesAreFilled) {
  struct Case {
    glm::ivec2 window;
    glm::ivec4 view;
  };
  const Case cases[] = {
      {{1280, 720}, {437, 0, 405, 720}},   // landscape desktop
      {{720, 720}, {157, 0, 405, 720}},    // square
      {{720, 1280}, {0, 0, 720, 1280}},    // the portrait reference shape
      {{1080, 2400}, {0, 0, 1080, 2400}},  // a taller phone fills the window
      {{0, 0}, {0, 0, 1, 1}},              // a minimised window stays drawable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
    EXPECT_EQ(eng::FitView(c.window, kPortrait), c.view);
  }
}

TEST(ViewFit, AClickAtTheWindowCentreIsAtTheViewCentreAndBarsAreOutside) {
  const glm::ivec4 view = eng::FitView({1280, 720}, kPortrait);
  const glm::vec2 centre = eng::WindowToView({640.f, 360.f}, view, 720);
  EXPECT_NEAR(centre.x, view.z / 2.f, 1.f);
  EXPECT_NEAR(centre.y, view.w / 2.f, 1.f);
  EXPECT_TRUE(eng::InsideView(centre, view));
  EXPECT_FALSE(eng::InsideView(eng::WindowToView({100.f, 360.f}, view, 720), view));   // left bar
  EXPECT_FALSE(eng::InsideView(eng::WindowToView({1200.f, 360.f}, view, 720), view));  // right bar
  EXPECT_EQ(eng::WindowToView({437.f, 0.f}, view, 720), glm::vec2(0.f, 0.f));          // the view's corner
}

}  // namespace
