/*
 * Makes the animator and the two ragdoll component types known to the component registry, one call
 * per type.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/anim/RagdollHitBehaviour.h"
#include "engine/core/ComponentRegistry.h"

namespace eng {

void RegisterAnimComponents() {
  ComponentRegistry::Register<Animator>();
  ComponentRegistry::Register<Ragdoll>();
  ComponentRegistry::Register<RagdollHitBehaviour>();
}

}  // namespace eng
