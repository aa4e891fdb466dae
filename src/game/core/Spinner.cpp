#include "game/core/Spinner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void Spinner::OnEnable() { lastEulerAngles = transform()->eulerAngles(); }

void Spinner::Update() {
  // Accumulated here rather than read back, so angles past 360 (or the
  // ambiguous decompositions near 90 degrees) never make it jump.
  lastEulerAngles += rotationSpeed * eng::Time::deltaTime();
  transform()->SetEulerAngles(lastEulerAngles);
}

}  // namespace game
