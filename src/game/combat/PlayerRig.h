#pragma once
// The main scene's player rig as the weapons, the level and the screens use
// it: handles the main scene sets when it is built. The run keeps it, so a
// bullet fired or a level scene loaded later finds the same rig; each handle
// reads empty before the scene is built and once its object is destroyed.
#include "engine/core/Component.h"
#include "game/combat/WeaponHud.h"

namespace game {

class CameraController;
class PlayerController;
class TimeController;

struct PlayerRig {
  eng::Ref<PlayerController> player;
  eng::Ref<CameraController> camera;
  eng::Ref<TimeController> time;
  // The top bar: it shows the weapon row (WeaponHud) and the level's
  // counters. Empty when no top bar is wired (a rig tested on its own).
  eng::Ref<eng::Component> topBar;

  WeaponHud* Hud() const { return dynamic_cast<WeaponHud*>(topBar.get()); }

  // The run's rig; null when no engine is current.
  static PlayerRig* Get();
};

}  // namespace game
