/*
 * Turns outside changes into hook calls by comparing the state before and after. Apply and Cover
 * note the old state, update their own reason for pausing or losing focus, and leave Announce to
 * deliver whatever differs.
 */
#include "engine/core/AppLifecycle.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

void AppLifecycle::Apply(AppChange change) {
  const bool wasPaused = paused(), wasFocused = focused_;
  if (change.kind == AppChange::Kind::Focus) {
    windowFocus_ = change.on;
  } else {
    // Window uses bit 1 and Background bit 2. With both on the value is 6; restoring the window
    // leaves 4, so the app stays paused.
    const auto bit = static_cast<uint8_t>(1u << static_cast<unsigned>(change.kind));
    pausedBits_ = change.on ? (pausedBits_ | bit) : (pausedBits_ & ~bit);
  }
  Announce(wasPaused, wasFocused);
}

void AppLifecycle::Cover(bool covered) {
  const bool wasPaused = paused(), wasFocused = focused_;
  if (covered) {
    ++covers_;
  } else if (covers_ > 0) {
    --covers_;
  } else {
    Log::Warning("app lifecycle: a cover was taken away that was never put up");
    return;
  }
  Announce(wasPaused, wasFocused);
}

void AppLifecycle::Announce(bool wasPaused, bool wasFocused) {
  const bool nowPaused = paused();
  // A paused app has no focus; it gets it back once nothing pauses it and
  // the window has it.
  const bool nowFocused = WantFocus();
  if (wasFocused && !nowFocused) DeliverFocus(false);
  if (!wasPaused && nowPaused) DeliverPause(true);
  if (wasPaused && !nowPaused) DeliverPause(false);
  if (!wasFocused && nowFocused) DeliverFocus(true);
}

template <class Call>
void AppLifecycle::Deliver(Call call) {
  std::vector<Component*> ownFound;
  std::vector<Ref<Component>> ownTargets;
  // A hook may cause another change while the outer loop is still walking targets_, so a nested
  // delivery must not clear the shared lists.
  const bool nested = delivering_;
  std::vector<Component*>& all = nested ? ownFound : found_;
  std::vector<Ref<Component>>& targets = nested ? ownTargets : targets_;
  all.clear();
  targets.clear();
  engine_.FindObjectsOfType(all);
  targets.reserve(all.size());
  for (Component* c : all)
    if (c->awoken() && c->enabled()) targets.emplace_back(c);
  delivering_ = true;
  // Checked again at call time, because an earlier hook may have disabled this component.
  for (Ref<Component>& r : targets)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) call(*c);
  delivering_ = nested;
}

void AppLifecycle::DeliverPause(bool paused) {
  Deliver([paused](Component& c) { c.OnApplicationPause(paused); });
  pauseChanged_.Invoke(paused);
}

void AppLifecycle::DeliverFocus(bool focused) {
  // Set before the hooks run, so a change made inside one is compared with the new focus.
  focused_ = focused;
  Deliver([focused](Component& c) { c.OnApplicationFocus(focused); });
  focusChanged_.Invoke(focused);
}

}  // namespace eng
