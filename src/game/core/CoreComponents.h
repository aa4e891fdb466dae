#pragma once

namespace game {

// Registers the self-running components designers place in level scenes
// (AutoDestructor, AutoDestructorFX, AutoScrollUV, MaterialValueModifier,
// Spinner) with the engine's component registry. Call once at start-up.
void RegisterCoreComponents();

}  // namespace game
