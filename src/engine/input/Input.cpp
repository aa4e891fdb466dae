/*
 * Collects pointer and key events as they arrive and turns them into state that holds from one
 * OnInput call to the next. Feed drops pointer events whose id or button could not index the fixed
 * arrays, which is why Process can index them without checks. OnInput depends on its order: the
 * per-frame flags are cleared, keys are applied, pointer events are applied and passed on, and the
 * touch list is rebuilt last from the result. The Input functions at the end forward to the system
 * g_input points to, or give neutral answers when there is none.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {
namespace {
InputSystem* g_input = nullptr;

bool ValidButton(int b) { return b >= 0 && b < InputSystem::kMouseButtons; }
}  // namespace

// Flips y about the window height: in a window 600 pixels high, y 100 becomes 500. The delta stays
// zero here because Process computes it.
PointerEvent PointerEvent::FromWindow(PointerPhase phase, int pointerId, glm::vec2 windowPixels, float windowHeight,
                                      bool touch, int button) {
  PointerEvent e;
  e.phase = phase;
  e.pointerId = pointerId;
  e.button = button;
  e.touch = touch;
  e.position = {windowPixels.x, windowHeight - windowPixels.y};
  return e;
}

InputSystem::InputSystem() {
  queue_.reserve(64);
  processing_.reserve(64);
  touches_.reserve(kMaxPointers);
  g_input = this;
}

// A newer system may have taken over as current, and it must stay so when an older one is
// destroyed.
InputSystem::~InputSystem() {
  if (g_input == this) g_input = nullptr;
}

InputSystem* InputSystem::Current() { return g_input; }

void InputSystem::Feed(const PointerEvent& e) {
  if (e.pointerId < 0 || e.pointerId >= kMaxPointers) {
    Log::Warning(Str("Input: pointer id ", e.pointerId, " out of range 0..", kMaxPointers - 1, "; event dropped"));
    return;
  }
  // A NaN stored as the pointer's position would make its next delta NaN as well.
  if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
    Log::Warning(Str("Input: pointer ", e.pointerId, " at a position that is not a number; event dropped"));
    return;
  }
  if (!ValidButton(e.button)) {
    Log::Warning(Str("Input: mouse button ", e.button, " not supported; event dropped"));
    return;
  }
  queue_.push_back(e);
}

void InputSystem::Feed(const KeyEvent& e) { keyQueue_.push_back(e); }

void InputSystem::OnInput() {
  pressed_.fill(false);
  released_.fill(false);
  keysPressed_.clear();
  frameDelta_ = glm::vec2(0.f);
  for (Pointer& p : pointers_) {
    p.frameDelta = glm::vec2(0.f);
    p.touchedThisFrame = false;
    // Began and Moved last one frame; a finger that is held still falls back to Stationary here.
    if (p.down) p.phase = TouchPhase::Stationary;
  }

  for (const KeyEvent& k : keyQueue_) {
    keyEvent_.Invoke(k);
    auto it = std::find(keysHeld_.begin(), keysHeld_.end(), k.key);
    if (k.down) {
      // A repeated down for a held key reaches the listeners but is no new press. A key that goes
      // down and up within one frame leaves keysHeld_ yet stays in keysPressed_, so GetKeyDown
      // still reports it.
      if (it == keysHeld_.end()) {
        keysHeld_.push_back(k.key);
        keysPressed_.push_back(k.key);
      }
    } else if (it != keysHeld_.end()) {
      keysHeld_.erase(it);
    }
  }
  keyQueue_.clear();

  // Events fed by listeners while we dispatch wait for the next frame.
  std::swap(queue_, processing_);
  for (PointerEvent& e : processing_) {
    // The state is updated before the listeners run, so they see this event applied but not the
    // later ones of the batch.
    Process(e);
    pointerEvent_.Invoke(e);
  }
  processing_.clear();

  touches_.clear();
  for (int i = 0; i < kMaxPointers; ++i) {
    const Pointer& p = pointers_[i];
    // A lifted finger stays listed for the frame of its release, so that Ended or Canceled can be
    // read. A tap whose Down and Up arrive in one batch appears once, as Ended.
    if (p.touch && (p.down || p.touchedThisFrame)) touches_.push_back({i, p.position, p.frameDelta, p.phase});
  }
}

void InputSystem::Process(PointerEvent& e) {
  Pointer& p = pointers_[e.pointerId];
  // A press starts a new stroke: where the finger was before says nothing.
  e.delta = e.phase == PointerPhase::Down ? glm::vec2(0.f) : e.position - p.position;
  p.position = e.position;
  p.frameDelta += e.delta;
  p.touch = e.touch;
  if (e.pointerId == 0) frameDelta_ += e.delta;

  const bool primary = e.button == 0;
  switch (e.phase) {
    case PointerPhase::Down:
      if (primary) {
        p.down = true;
        p.phase = TouchPhase::Began;
      }
      // Pointer 0 drives the button state even when it is a touch, so one finger also works as the
      // mouse; further fingers leave the buttons alone.
      if (e.pointerId == 0 || !e.touch) {
        // A second Down while held is no new press, but it must not wipe one already recorded this
        // frame.
        pressed_[e.button] = !held_[e.button] || pressed_[e.button];
        held_[e.button] = true;
      }
      break;
    case PointerPhase::Move:
      // A finger that lands and moves in the same frame keeps reporting Began, so readers do not
      // miss the start.
      if (p.down && p.phase != TouchPhase::Began) p.phase = TouchPhase::Moved;
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (primary) {
        if (p.down) p.touchedThisFrame = true;
        p.down = false;
        p.phase = e.phase == PointerPhase::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      }
      if ((e.pointerId == 0 || !e.touch) && held_[e.button]) {
        released_[e.button] = true;
        held_[e.button] = false;
      }
      break;
  }
}

bool InputSystem::GetMouseButton(int button) const { return ValidButton(button) && held_[button]; }
bool InputSystem::GetMouseButtonDown(int button) const { return ValidButton(button) && pressed_[button]; }
bool InputSystem::GetMouseButtonUp(int button) const { return ValidButton(button) && released_[button]; }

Touch InputSystem::GetTouch(int i) const {
  if (i < 0 || i >= touchCount()) return {};
  return touches_[i];
}

bool InputSystem::GetKey(int key) const {
  return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}
bool InputSystem::GetKeyDown(int key) const {
  return std::find(keysPressed_.begin(), keysPressed_.end(), key) != keysPressed_.end();
}
bool InputSystem::anyKey() const {
  return !keysHeld_.empty() || std::any_of(held_.begin(), held_.end(), [](bool b) { return b; });
}

// At the default sensitivity of 0.1, a movement of 25 pixels reads as 2.5. Unknown names are
// remembered so that each is logged once per system, not on every call.
float InputSystem::GetAxis(std::string_view name) {
  if (name == "Mouse X") return frameDelta_.x * axisSensitivity;
  if (name == "Mouse Y") return frameDelta_.y * axisSensitivity;
  if (std::find(unknownAxes_.begin(), unknownAxes_.end(), name) == unknownAxes_.end()) {
    unknownAxes_.emplace_back(name);
    Log::Warning(Str("Input: unknown axis \"", name, "\" reads as 0"));
  }
  return 0.f;
}

// ---------------------------------------------------------------- static front

namespace {
// The flag is shared by both Feed overloads, so the log gets one line however many events are
// dropped.
void DropWarning() {
  static bool warned = false;
  if (!warned) Log::Warning("Input: no input system; event dropped");
  warned = true;
}
}  // namespace

void Input::Feed(const PointerEvent& e) {
  if (g_input)
    g_input->Feed(e);
  else
    DropWarning();
}
void Input::Feed(const KeyEvent& e) {
  if (g_input)
    g_input->Feed(e);
  else
    DropWarning();
}
bool Input::GetMouseButton(int b) { return g_input && g_input->GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return g_input && g_input->GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return g_input && g_input->GetMouseButtonUp(b); }
glm::vec3 Input::mousePosition() { return g_input ? glm::vec3(g_input->mousePosition(), 0.f) : glm::vec3(0.f); }
int Input::touchCount() { return g_input ? g_input->touchCount() : 0; }
Touch Input::GetTouch(int i) { return g_input ? g_input->GetTouch(i) : Touch{}; }
float Input::GetAxis(std::string_view name) { return g_input ? g_input->GetAxis(name) : 0.f; }
bool Input::GetKey(int key) { return g_input && g_input->GetKey(key); }
bool Input::GetKeyDown(int key) { return g_input && g_input->GetKeyDown(key); }
bool Input::anyKey() { return g_input && g_input->anyKey(); }

namespace {
// Takes the same queue as real input, so the effect shows only after the next OnInput.
void InjectPointer(PointerPhase phase, glm::vec2 position, int id) {
  PointerEvent e;
  e.phase = phase;
  e.pointerId = id;
  e.touch = true;
  e.position = position;
  Input::Feed(e);
}
}  // namespace

void Input::InjectPointerDown(glm::vec2 p, int id) { InjectPointer(PointerPhase::Down, p, id); }
void Input::InjectPointerMove(glm::vec2 p, int id) { InjectPointer(PointerPhase::Move, p, id); }
void Input::InjectPointerUp(glm::vec2 p, int id) { InjectPointer(PointerPhase::Up, p, id); }
void Input::InjectKey(int key, bool down) { Input::Feed(KeyEvent{key, down}); }

}  // namespace eng
