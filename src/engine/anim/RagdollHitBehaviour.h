#pragma once
// How a ragdoll reacts to hits. A hit lowers the ragdoll's pin weight; while
// the pin weight is below pinWeightThreshold the puppet has lost its balance:
// it goes limp (no pins, weak muscles) until the pin weight is raised back to
// the threshold (by the game, or by regainSpeed), then pins return gradually
// over recoverSeconds.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class Ragdoll;
class Rigidbody;

class RagdollHitBehaviour : public Component {
  ENG_COMPONENT(RagdollHitBehaviour)

 public:
  void Fields(FieldVisitor& v) override;

  // 0..1: pin weights below this knock the puppet off balance.
  float pinWeightThreshold = 0.5f;
  // 0..1: muscle weight while off balance.
  float unpinnedMuscleWeight = 0.3f;
  // Pin weight a Hit takes away (0..1).
  float hitPinDrop = 0.3f;
  // Pin weight regained per second after a hit (0: the game raises it).
  float regainSpeed = 0.f;
  // Seconds over which pins come back after regaining balance (>= 0).
  float recoverSeconds = 0.5f;

  // A hit: `velocityChange` (m/s) on `body` when given, and less pin weight.
  // A puppet held kinematically is let go first (Ragdoll::Release).
  void Hit(Ragdoll& ragdoll, Rigidbody* body, const glm::vec3& velocityChange);

  bool offBalance() const { return offBalance_; }
  // 0..1: how far the pins have come back since balance returned.
  float recovery() const { return recovery_; }

  // Called by the ragdoll each physics step.
  void Step(Ragdoll& ragdoll, float dt);

 private:
  bool offBalance_ = false;
  float recovery_ = 1.f;
  float regainTarget_ = 1.f;  // pin weight before the first unrecovered hit
  bool regaining_ = false;
};

}  // namespace eng
