/*
 * Starts from the offset the material already has, then advances it by speed times frame time and
 * writes it back each frame, skipping the material when no MaterialProperties is found.
 */
#include "game/core/AutoScrollUV.h"

#include "engine/core/Time.h"
#include "game/core/MaterialProperties.h"

namespace game {

void AutoScrollUV::Start() {
  if (MaterialProperties* m = MaterialProperties::Of(gameObject()))
    m->GetTextureOffset(targetMaterialSlot, propertyName, offset);
}

void AutoScrollUV::Update() {
  offset += scrollSpeed * eng::Time::deltaTime();
  if (MaterialProperties* m = MaterialProperties::Of(gameObject()))
    m->SetTextureOffset(targetMaterialSlot, propertyName, offset);
}

}  // namespace game
