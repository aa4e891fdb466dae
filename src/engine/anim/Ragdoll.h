#pragma once
// A physical puppet that follows the animation. It sits on the puppet root
// (a child of the animated character) and owns one rigid body per main bone,
// made by Build from a RagdollDesc as children of the puppet root and joined
// by joints. Every frame:
//   before the animators: the animated target bones are put back to their
//     last animated pose, when resetTargets is on (so a bone no clip drives
//     does not inherit the physics pose written below);
//   after the animators: the animated pose is taken as the target, kinematic
//     bodies are moved onto it exactly, and the bones are set to the bodies'
//     pose (the model shows the physics);
//   each physics step: dynamic bodies are pulled toward the target: position
//     by the pin weight (pinWeight ^ pinPower of the error closed per step),
//     rotation by the muscles (relative to the parent body; the root body's
//     world rotation by the pin weight).
// Pin weight 1 holds the animated pose; 0 lets the body fall with muscles
// keeping its shape. Dead: pin weight 0 and limp muscles for good.
//
// The Ragdoll, its bodies and target bones copy with the template (handles
// are remapped); building again replaces the old bodies.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/RagdollDesc.h"
#include "engine/core/Component.h"

namespace eng {

class Rigidbody;
class RagdollHitBehaviour;

class Ragdoll : public Component, public PoseFollower {
  ENG_COMPONENT(Ragdoll)

 public:
  Ragdoll() = default;
  Ragdoll(const Ragdoll& o);
  ~Ragdoll() override;
  void Fields(FieldVisitor& v) override;

  // Makes the bodies under this object for the bones of `desc` found under
  // `animatedRoot`. A bone that is not there is a logged error and its entry
  // is skipped (its children join the nearest built ancestor). Returns the
  // number of bodies made.
  int Build(const RagdollDesc& desc, Transform* animatedRoot);

  // ---- Following ----
  // 0..1: how firmly the bodies follow the animation. Ignored when dead.
  float pinWeight() const { return pinWeight_; }
  void SetPinWeight(float w);
  // >= 1 sharpens, < 1 softens how partial pin weights act (pinWeight ^ pinPower).
  float pinPower() const { return pinPower_; }
  void SetPinPower(float p);
  // 0..1: how firmly the joints hold the animated angles.
  float muscleWeight = 1.f;
  // Muscle weight while dead (limp).
  float deadMuscleWeight = 0.f;
  // Largest speed the pins and muscles give a body (m/s, rad/s).
  float maxPinSpeed = 40.f;
  float maxMuscleSpeed = 40.f;
  // Put the animated target bones back to their animated pose before each
  // animator update.
  bool resetTargets = true;
  // 0..1: how much the bones show the bodies' pose after each update.
  float mappingWeight = 1.f;

  // ---- State ----
  bool dead() const { return dead_; }
  // Limp for good: pin weight 0, dead muscle weight.
  void SetDead();
  // The hit behaviour consulted each step (found on this object when built).
  void SetHitBehaviour(RagdollHitBehaviour* b);
  RagdollHitBehaviour* hitBehaviour() const;

  // ---- Bodies ----
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  Rigidbody* body(int i) const;
  Transform* target(int i) const;
  // Every body kinematic (following the animation exactly) or dynamic.
  void SetKinematic(bool on);

  // ---- Pinned puppets ----
  // While on and the puppet is held fully (pin weight 1, alive, not let
  // go), the bodies are kinematic on the animated pose instead of dynamic
  // bodies pulled onto it: the same pose for none of the solver's work. The
  // first hit (Release, or the hit behaviour's Hit), a pin weight below 1 or
  // death lets them go: dynamic from then on, moving as the animation moved
  // them, as fully pinned dynamic bodies would have been.
  bool kinematicWhilePinned() const { return kinematicWhilePinned_; }
  void SetKinematicWhilePinned(bool on);
  // Makes the bodies of a kinematic-while-pinned puppet dynamic for good;
  // nothing when they were let go already or the mode is off.
  void Release();
  // Let go (or never held kinematically).
  bool released() const { return released_ || !kinematicWhilePinned_; }

  // Pin weight and muscle weight acting now (after dead and hit state).
  float effectivePinWeight() const;
  float effectiveMuscleWeight() const;

  void OnEnable() override;
  void OnDisable() override;

  // Engine hooks (AnimationSystem).
  void FixedStep(float dt) override;
  void BeforeAnimate() override;
  void AfterAnimate(float dt) override;

 private:
  void EnsureBuffers();

  float pinWeight_ = 1.f;
  float pinPower_ = 4.f;
  bool dead_ = false;
  bool kinematicWhilePinned_ = false;
  bool released_ = false;
  Ref<RagdollHitBehaviour> hit_;

  // Per body, in parent-first order.
  std::vector<Ref<Rigidbody>> bodies_;
  std::vector<Ref<Transform>> targets_;
  std::vector<int> parents_;  // index of the parent body, -1 for the root

  // Runtime (not copied): the animated pose of the targets.
  std::vector<glm::vec3> targetPos_, animLocalPos_;
  std::vector<glm::quat> targetRot_, animLocalRot_;
  bool haveTargets_ = false;
  // While held kinematically: the animation's motion over the last frame,
  // handed to the bodies when they are let go.
  std::vector<glm::vec3> animVel_, animAngVel_;
};

}  // namespace eng
