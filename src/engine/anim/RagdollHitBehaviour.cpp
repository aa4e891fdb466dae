/*
 * Turns hits into lost pin weight, and lost pin weight into lost balance. Hit lowers the ragdoll's
 * weight; Step, run by Ragdoll::FixedStep, may raise it again and then updates the balance flag
 * and recovery factor that the ragdoll's effective weights use.
 */
#include "engine/anim/RagdollHitBehaviour.h"

#include <algorithm>

#include "engine/anim/Ragdoll.h"
#include "engine/physics/Physics.h"

namespace eng {

void RagdollHitBehaviour::Fields(FieldVisitor& v) {
  v("pinWeightThreshold", pinWeightThreshold);
  v("unpinnedMuscleWeight", unpinnedMuscleWeight);
  v("hitPinDrop", hitPinDrop);
  v("regainSpeed", regainSpeed);
  v("recoverSeconds", recoverSeconds);
}

void RagdollHitBehaviour::Hit(Ragdoll& ragdoll, Rigidbody* body, const glm::vec3& velocityChange) {
  ragdoll.Release();  // a body held kinematically would not feel the push
  if (body) body->AddForce(velocityChange, ForceMode::VelocityChange);
  if (ragdoll.dead()) return;
  // A second hit while regaining keeps the first target: a weight of 1 knocked down twice to 0.4
  // still aims for 1.
  if (!regaining_) regainTarget_ = ragdoll.pinWeight();
  regaining_ = true;
  ragdoll.SetPinWeight(ragdoll.pinWeight() - std::clamp(hitPinDrop, 0.f, 1.f));
}

void RagdollHitBehaviour::Step(Ragdoll& ragdoll, float dt) {
  if (regaining_ && regainSpeed > 0.f && !ragdoll.dead()) {
    const float w = std::min(regainTarget_, ragdoll.pinWeight() + regainSpeed * dt);
    ragdoll.SetPinWeight(w);
    if (w >= regainTarget_) regaining_ = false;
  }
  if (ragdoll.pinWeight() < pinWeightThreshold) {
    offBalance_ = true;
    recovery_ = 0.f;
    return;
  }
  offBalance_ = false;
  // With recoverSeconds 0.5 and dt 0.02, each step adds 0.04.
  if (recovery_ < 1.f) recovery_ = recoverSeconds > 0.f ? std::min(1.f, recovery_ + dt / recoverSeconds) : 1.f;
}

}  // namespace eng
