#pragma once
// Poses of the weapon for the player's hand: left-handed play mirrors the
// weapon's local poses under the camera across the view's vertical centre
// line, so it rests on the side of the hand that does not aim.
#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "game/data/ComfortSettings.h"

namespace game {

inline bool LeftHanded() { return ComfortSettings::Current().leftHanded; }

// A local position under the camera for the player's hand.
inline glm::vec3 Handed(glm::vec3 localPosition) {
  return LeftHanded() ? glm::vec3(-localPosition.x, localPosition.y, localPosition.z) : localPosition;
}
// Local Euler angles (degrees) for the player's hand: the mirror of a turn
// about the vertical or the viewing axis is the opposite turn.
inline glm::vec3 HandedEuler(glm::vec3 euler) { return LeftHanded() ? glm::vec3(euler.x, -euler.y, -euler.z) : euler; }

// A weapon's model sits off its pivot towards the view's centre, turned a
// little inwards; its side of the pivot follows the hand (called when a
// weapon is loaded and when the hand changes).
inline void HandWeaponModel(eng::Transform& gun) {
  eng::Transform* model = gun.Find("Model");
  if (!model) return;
  const glm::vec3 p = model->localPosition();
  // Right-handed models sit left of the pivot (x < 0), left-handed right of it.
  if (p.x == 0.f || (p.x > 0.f) == LeftHanded()) return;
  model->SetLocalPosition({-p.x, p.y, p.z});
  const glm::vec3 e = model->localEulerAngles();
  model->SetLocalEulerAngles({e.x, -e.y, -e.z});
}

}  // namespace game
