#pragma once
// The game controller as the weapons see it: GameControl plus the player's
// rig in the main scene (player controller, main camera, slow-motion clock)
// and the top bar's weapon row. GameManager implements it.
#include "game/core/Installed.h"
#include "game/data/GameControl.h"

namespace game {

class CameraController;
class PlayerController;
class TimeController;
class WeaponHud;

class CombatControl : public GameControl {
 public:
  static CombatControl* Instance() { return Installed<CombatControl>::Get(); }

  virtual PlayerController* GetPlayerController() const = 0;
  virtual CameraController* MainCamera() const = 0;
  virtual TimeController* GetTimeController() const = 0;
  // Null when no top bar is wired (a rig tested on its own).
  virtual WeaponHud* GetWeaponHud() const = 0;
};

}  // namespace game
