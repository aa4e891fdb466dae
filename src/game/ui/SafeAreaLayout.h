#pragma once
// Keeps every screen of the game inside the part of the screen that is its
// own: below the status bar and the notch (the platform's top inset) and
// above the banner's strip while the game shows a banner. Each frame it
// hands those insets to the UI system, whose canvases that fit the safe
// area then lay out in what is left; the ad overlay's canvas alone covers
// the whole screen.
#include "engine/core/Component.h"
#include "engine/ui/UiSystem.h"

namespace game {

class SafeAreaLayout : public eng::Component {
  ENG_COMPONENT(SafeAreaLayout)
 public:
  // The insets for a screen `screen` pixels in size, now.
  static eng::ui::UiSystem::Insets InsetsFor(glm::vec2 screen);
  // Sets the current UI system's insets (LateUpdate does it every frame).
  static void Apply();

  void Awake() override { Apply(); }
  void LateUpdate() override { Apply(); }
};

}  // namespace game
