#pragma once
// Focus and pause of the application, as a phone reports them, delivered to
// every component's OnApplicationFocus and OnApplicationPause.
//
// Reasons to be paused are kept apart and the application counts as paused
// while any of them holds: the window minimised, the operating system's
// background, and a full-screen view of an outside SDK lying over the game
// (an ad covers the app on a phone, so it pauses it there too). Covers nest:
// every Cover(true) needs its Cover(false).
//
// Order of the hooks: going away, OnApplicationFocus(false) before
// OnApplicationPause(true); coming back, OnApplicationPause(false) before
// OnApplicationFocus(true). Only real changes are delivered: a second
// "paused" while paused, or a focus gain while focused, calls nothing.
//
// Delivery is inside the call (the app calls between frames; SDK stand-ins
// from their main-loop timers), to the components that are awake, enabled
// and on an active object in a loaded scene (or kept across loads), in
// scene load order, then object creation order, then component order. The
// list is taken before the first call: a component made by a hook waits for
// the next change, one destroyed by a hook is skipped.
//
// Every outside change arrives as one AppChange through Apply: the window's
// events, the command line's injected ones, a recorded session's, alike.
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace eng {

class Component;
class Engine;

// One change of focus or pause as the platform reports it. A recorded
// session stores these by kind, so the kinds keep their order.
struct AppChange {
  enum class Kind : uint8_t {
    Focus,       // the window got (on) or lost the focus
    Window,      // minimised (on) / restored
    Background,  // the OS sent the app to the background (on) / brought it back
  };
  Kind kind = Kind::Focus;
  bool on = false;  // focused; or paused
  bool operator==(const AppChange&) const = default;
};

class AppLifecycle {
 public:
  explicit AppLifecycle(Engine& engine) : engine_(engine) {}
  AppLifecycle(const AppLifecycle&) = delete;
  AppLifecycle& operator=(const AppLifecycle&) = delete;

  // The one way focus and pause from outside reach the components.
  void Apply(AppChange change);
  // A full-screen view of an outside SDK goes up (true) or away (false).
  // Covering also takes the focus, as an activity on top does on a phone.
  void Cover(bool covered);

  bool focused() const { return focused_; }
  bool paused() const { return pausedBits_ != 0 || covers_ > 0; }
  int covers() const { return covers_; }

  // Raised after the components' hooks, with the new state.
  Event<bool>& pauseChanged() { return pauseChanged_; }
  Event<bool>& focusChanged() { return focusChanged_; }

 private:
  void Announce(bool wasPaused, bool wasFocused);
  void DeliverPause(bool paused);
  void DeliverFocus(bool focused);
  template <class Call>
  void Deliver(Call call);
  bool WantFocus() const { return windowFocus_ && covers_ == 0 && pausedBits_ == 0; }

  Engine& engine_;
  bool windowFocus_ = true;  // what the window last said
  bool focused_ = true;      // what the components last heard
  uint8_t pausedBits_ = 0;   // one bit per pausing kind
  int covers_ = 0;
  Event<bool> pauseChanged_, focusChanged_;
  // The lists of a delivery, kept so an ad closing during play allocates
  // nothing; a delivery from inside a hook makes lists of its own.
  std::vector<Component*> found_;
  std::vector<Ref<Component>> targets_;
  bool delivering_ = false;
};

}  // namespace eng
