#pragma once
// Poses of the weapon for the player's hand: left-handed play mirrors the
// weapon's local poses under the camera across the view's vertical centre
// line, so it rests on the side of the hand that does not aim.
#include <glm/glm.hpp>

#include "game/data/ComfortSettings.h"

namespace game {

inline bool LeftHanded() { return ComfortSettings::Current().leftHanded; }

// A local position under the camera for the player's hand.
inline glm::vec3 Handed(glm::vec3 localPosition) {
  return LeftHanded() ? glm::vec3(-localPosition.x, localPosition.y, localPosition.z) : localPosition;
}
// Local Euler angles (degrees) for the player's hand: the mirror of a turn
// about the vertical or the viewing axis is the opposite turn.
inline glm::vec3 HandedEuler(glm::vec3 euler) {
  return LeftHanded() ? glm::vec3(euler.x, -euler.y, -euler.z) : euler;
}

}  // namespace game
