/*
 * Start reads the starting value from the material, then each Update steps it and writes it back.
 */
#include "game/core/MaterialValueModifier.h"

#include "game/core/MaterialProperties.h"

namespace game {

void MaterialValueModifier::Start() {
  if (MaterialProperties* m = MaterialProperties::Of(gameObject()))
    m->GetFloat(targetMaterialSlot, propertyName, value);
}

void MaterialValueModifier::Step() {
  value += speed;
  // Clamping comes before the flip: with bounds 0 and 1 and speed 0.3, 0.9 becomes 1.2, is set to
  // 1, and speed turns to -0.3.
  if (value < valueMin) {
    value = valueMin;
    speed = -speed;
  } else if (value > valueMax) {
    value = valueMax;
    speed = -speed;
  }
}

void MaterialValueModifier::Update() {
  Step();
  if (MaterialProperties* m = MaterialProperties::Of(gameObject()))
    m->SetFloat(targetMaterialSlot, propertyName, value);
}

}  // namespace game
