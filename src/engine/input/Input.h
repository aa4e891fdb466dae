#pragma once
// Pointer and key input.
//
// The app turns platform events (mouse, touch, keys) into PointerEvent and
// KeyEvent values and hands them to Input::Feed on the main thread; tests and the autoplay bot
// use the Input::Inject... helpers instead. Events wait in a queue until the
// next frame's input hook (InputSystem::OnInput, at the frame start), which
// updates the per-frame state read through the Input statics and passes each
// pointer event on to its listeners (the UI router) in arrival order.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and
// y growing upwards, so "finger moves up" is a positive y delta. Platform
// layers that report window coordinates (y down) convert with
// PointerEvent::FromWindow.
//
// Pointers: the mouse is pointer 0; touches are pointers 0..kMaxPointers-1
// by finger slot. Only button 0 (left mouse button or a finger) presses UI.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace eng {

enum class PointerPhase : uint8_t {
  Down,    // pressed
  Move,    // moved (a drag while pressed, a hover otherwise)
  Up,      // released
  Cancel,  // the platform took the pointer away (treated as a release off-screen)
};

struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  int pointerId = 0;        // 0..InputSystem::kMaxPointers-1
  int button = 0;           // mouse button (0 left, 1 right, 2 middle); 0 for touches
  bool touch = false;       // from a touch screen rather than a mouse
  glm::vec2 position{0.f};  // screen pixels, bottom-left origin, y up
  // Movement since this pointer's previous event; filled in by Input when the
  // event is processed (whatever the sender put here is replaced).
  glm::vec2 delta{0.f};

  // Converts window pixels (top-left origin, y down) to screen coordinates.
  static PointerEvent FromWindow(PointerPhase phase, int pointerId, glm::vec2 windowPixels, float windowHeight,
                                 bool touch = false, int button = 0);
};

struct KeyEvent {
  int key = 0;  // the platform's key code, passed through unchanged
  bool down = true;
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// One touch as seen this frame.
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.f};
  glm::vec2 deltaPosition{0.f};  // movement this frame
  TouchPhase phase = TouchPhase::Stationary;
};

// The input state and its event queue. One is current at a time (the last
// one created); the Input statics act on it.
class InputSystem final : public System {
 public:
  static constexpr int kMaxPointers = 10;
  static constexpr int kMouseButtons = 3;
  // Run before every other system so that input is settled for the frame.
  static constexpr int kOrder = -1000;

  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  static InputSystem* Current();

  // Queues an event for the next input hook.
  void Feed(const PointerEvent& e);
  void Feed(const KeyEvent& e);

  // Drains the queue: updates the frame state, then raises pointerEvent for
  // each pointer event in arrival order.
  void OnInput() override;

  // Raised from OnInput for every processed pointer event (delta filled in).
  Event<const PointerEvent&>& pointerEvent() { return pointerEvent_; }
  // Raised from OnInput for every processed key event, before the pointer events.
  Event<const KeyEvent&>& keyEvent() { return keyEvent_; }

  // ---- Frame state (valid after this frame's OnInput) ----
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  glm::vec2 mousePosition() const { return pointers_[0].position; }
  // Movement of pointer 0 this frame, in pixels.
  glm::vec2 pointerDelta() const { return frameDelta_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // i in 0..touchCount()-1; out of range reads as a default touch.
  Touch GetTouch(int i) const;
  bool GetKey(int key) const;
  bool GetKeyDown(int key) const;
  bool anyKey() const;

  // "Mouse X" / "Mouse Y": pointer 0's movement this frame times this factor.
  float axisSensitivity = 0.1f;
  float GetAxis(std::string_view name);

 private:
  struct Pointer {
    bool down = false;
    bool touch = false;
    glm::vec2 position{0.f};
    glm::vec2 frameDelta{0.f};
    TouchPhase phase = TouchPhase::Stationary;
    bool touchedThisFrame = false;  // still listed as a touch (ended this frame)
  };
  void Process(PointerEvent& e);

  std::vector<PointerEvent> queue_, processing_;
  std::vector<KeyEvent> keyQueue_;
  std::array<Pointer, kMaxPointers> pointers_{};
  std::array<bool, kMouseButtons> held_{}, pressed_{}, released_{};
  std::vector<int> keysHeld_, keysPressed_;
  std::vector<Touch> touches_;
  glm::vec2 frameDelta_{0.f};
  std::vector<std::string> unknownAxes_;
  Event<const PointerEvent&> pointerEvent_;
  Event<const KeyEvent&> keyEvent_;
};

// Static front over the current InputSystem. With none, queries read as
// "nothing pressed" and fed events are dropped with a warning.
class Input {
 public:
  static void Feed(const PointerEvent& e);
  static void Feed(const KeyEvent& e);

  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec3 mousePosition();
  static int touchCount();
  static Touch GetTouch(int i);
  static float GetAxis(std::string_view name);
  static bool GetKey(int key);
  static bool GetKeyDown(int key);
  static bool anyKey();

  // Synthetic input for tests and the autoplay bot (touch pointers).
  static void InjectPointerDown(glm::vec2 position, int pointerId = 0);
  static void InjectPointerMove(glm::vec2 position, int pointerId = 0);
  static void InjectPointerUp(glm::vec2 position, int pointerId = 0);
  static void InjectKey(int key, bool down);
};

}  // namespace eng
