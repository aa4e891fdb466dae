#pragma once
// The game controller as the screens see it: LevelFlowControl plus the
// screen holder of the main scene. GameManager implements it.
#include "game/core/Installed.h"
#include "game/level/LevelFlowControl.h"

namespace game {

class UiController;

class ScreenControl : public LevelFlowControl {
 public:
  static ScreenControl* Instance() { return Installed<ScreenControl>::Get(); }

  virtual UiController* GetUiController() const = 0;
};

}  // namespace game
