/*
 * Registers this folder's component types with the engine's registry in one call; AutoRandomValue
 * is not among them, being a plain class that runs on a host component.
 */
#include "game/core/CoreComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/core/AutoDestructor.h"
#include "game/core/AutoDestructorFX.h"
#include "game/core/AutoScrollUV.h"
#include "game/core/MaterialValueModifier.h"
#include "game/core/Spinner.h"

namespace game {

void RegisterCoreComponents() {
  eng::ComponentRegistry::Register<AutoDestructor>();
  eng::ComponentRegistry::Register<AutoDestructorFX>();
  eng::ComponentRegistry::Register<AutoScrollUV>();
  eng::ComponentRegistry::Register<MaterialValueModifier>();
  eng::ComponentRegistry::Register<Spinner>();
}

}  // namespace game
