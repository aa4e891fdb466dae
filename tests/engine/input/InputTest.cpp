// Pointer and key state as the game reads it through the Input statics.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace {

class InputFixture : public ::testing::Test {
 protected:
  InputFixture() { engine.AddSystem(&input, eng::InputSystem::kOrder); }
  ~InputFixture() override { engine.RemoveSystem(&input); }
  eng::Engine engine;
  eng::InputSystem input;
};

// A press, a drag over two frames and a release: the per-frame flags, the
// position, the touch list and the mouse axes follow it frame by frame.
TEST_F(InputFixture, AStrokeFrameByFrame) {
  eng::Input::InjectPointerDown({100.f, 200.f});
  engine.Frame();
  EXPECT_TRUE(eng::Input::GetMouseButtonDown(0));
  EXPECT_TRUE(eng::Input::GetMouseButton(0));
  EXPECT_FALSE(eng::Input::GetMouseButtonUp(0));
  EXPECT_EQ(eng::Input::mousePosition(), glm::vec3(100.f, 200.f, 0.f));
  ASSERT_EQ(eng::Input::touchCount(), 1);
  EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Began);
  EXPECT_EQ(eng::Input::GetAxis("Mouse X"), 0.f);

  // Two moves in one frame add up.
  eng::Input::InjectPointerMove({110.f, 205.f});
  eng::Input::InjectPointerMove({130.f, 190.f});
  engine.Frame();
  EXPECT_FALSE(eng::Input::GetMouseButtonDown(0));
  EXPECT_TRUE(eng::Input::GetMouseButton(0));
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Mouse X"), 30.f * input.axisSensitivity);
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Mouse Y"), -10.f * input.axisSensitivity);
  EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Moved);
  EXPECT_EQ(eng::Input::GetTouch(0).deltaPosition, glm::vec2(30.f, -10.f));

  engine.Frame();  // held still
  EXPECT_EQ(eng::Input::GetAxis("Mouse X"), 0.f);
  EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Stationary);

  eng::Input::InjectPointerUp({130.f, 190.f});
  engine.Frame();
  EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));
  EXPECT_FALSE(eng::Input::GetMouseButton(0));
  ASSERT_EQ(eng::Input::touchCount(), 1);  // listed as ended for this frame
  EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Ended);

  engine.Frame();
  EXPECT_FALSE(eng::Input::GetMouseButtonUp(0));
  EXPECT_EQ(eng::Input::touchCount(), 0);
}

// A tap within one frame reads as both pressed and released that frame;
// a second finger is a touch of its own and not the mouse button.
TEST_F(InputFixture, TapInOneFrameAndSecondFinger) {
  eng::Input::InjectPointerDown({10.f, 10.f}, 1);
  engine.Frame();
  EXPECT_EQ(eng::Input::touchCount(), 1);
  EXPECT_EQ(eng::Input::GetTouch(0).fingerId, 1);
  EXPECT_FALSE(eng::Input::GetMouseButton(0));

  eng::Input::InjectPointerDown({50.f, 60.f});
  eng::Input::InjectPointerUp({50.f, 60.f});
  engine.Frame();
  EXPECT_TRUE(eng::Input::GetMouseButtonDown(0));
  EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));
  EXPECT_FALSE(eng::Input::GetMouseButton(0));
  EXPECT_EQ(eng::Input::touchCount(), 2);
}

// Window coordinates (y down) become screen coordinates (y up); the mouse
// moving without a press still drives the axes; keys count as any key.
TEST_F(InputFixture, MouseFromWindowCoordinatesAndKeys) {
  input.Feed(eng::PointerEvent::FromWindow(eng::PointerPhase::Move, 0, {100.f, 0.f}, 1920.f));
  engine.Frame();
  EXPECT_EQ(eng::Input::mousePosition(), glm::vec3(100.f, 1920.f, 0.f));
  input.Feed(eng::PointerEvent::FromWindow(eng::PointerPhase::Move, 0, {100.f, 20.f}, 1920.f));
  engine.Frame();
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Mouse Y"), -20.f * input.axisSensitivity);
  EXPECT_EQ(eng::Input::touchCount(), 0);
  EXPECT_FALSE(eng::Input::anyKey());

  eng::PointerEvent right = eng::PointerEvent::FromWindow(eng::PointerPhase::Down, 0, {100.f, 20.f}, 1920.f);
  right.button = 1;
  input.Feed(right);
  eng::Input::InjectKey(32, true);
  engine.Frame();
  EXPECT_TRUE(eng::Input::GetMouseButton(1));
  EXPECT_FALSE(eng::Input::GetMouseButton(0));
  EXPECT_TRUE(eng::Input::GetKeyDown(32));
  EXPECT_TRUE(eng::Input::anyKey());
  eng::Input::InjectKey(32, false);
  right.phase = eng::PointerPhase::Up;
  input.Feed(right);
  engine.Frame();
  EXPECT_FALSE(eng::Input::GetKey(32));
  EXPECT_FALSE(eng::Input::anyKey());
}

// Bad events are dropped with a warning and leave the state alone.
TEST_F(InputFixture, BadEventsAreDroppedWithAWarning) {
  eng::LogCapture log;
  eng::Input::InjectPointerDown({1.f, 1.f}, eng::InputSystem::kMaxPointers);
  eng::Input::InjectPointerDown({1.f, 1.f}, -1);
  eng::PointerEvent odd;
  odd.phase = eng::PointerPhase::Down;
  odd.button = 7;
  input.Feed(odd);
  eng::Input::InjectPointerDown({std::nanf(""), 3.f});
  eng::Input::InjectPointerUp({5.f, 5.f});  // a release never pressed
  engine.Frame();
  EXPECT_EQ(log.CountContaining("out of range", eng::LogLevel::Warning), 2u);
  EXPECT_EQ(log.CountContaining("not supported", eng::LogLevel::Warning), 1u);
  EXPECT_EQ(log.CountContaining("not a number", eng::LogLevel::Warning), 1u);
  EXPECT_EQ(eng::Input::mousePosition(), glm::vec3(5.f, 5.f, 0.f));
  EXPECT_EQ(eng::Input::touchCount(), 0);
  EXPECT_FALSE(eng::Input::GetMouseButtonUp(0));
  EXPECT_EQ(eng::Input::GetAxis("Horizontal"), 0.f);
  EXPECT_EQ(eng::Input::GetAxis("Horizontal"), 0.f);
  EXPECT_EQ(log.CountContaining("unknown axis", eng::LogLevel::Warning), 1u);
}

}  // namespace
