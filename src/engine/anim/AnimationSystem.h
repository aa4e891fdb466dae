#pragma once
// Runs every enabled Animator once per frame, after Update and routines and
// before LateUpdate, and gives pose followers (ragdolls) their hooks around
// it:
//   fixed step:  PoseFollower::FixedStep   (before the physics world steps)
//   frame:       PoseFollower::BeforeAnimate, Animator::Evaluate,
//                PoseFollower::AfterAnimate
// Create one per engine (the app and tests do); animators and followers
// register themselves with the current one while enabled.
#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class Animator;

// Something that works on the animated pose: restores bones before the
// animators write them and reads or overrides them afterwards.
class PoseFollower {
 public:
  PoseFollower() = default;
  PoseFollower(const PoseFollower&) {}  // a copy is not registered
  // Assignment keeps each side's own registration, so self-assignment is a no-op.
  PoseFollower& operator=(const PoseFollower&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
  virtual ~PoseFollower();
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  virtual void BeforeAnimate() {}
  virtual void AfterAnimate(float /*deltaTime*/) {}

 protected:
  // Joins the current system (if any) / leaves the one it joined.
  void Register();
  void Unregister();

 private:
  friend class AnimationSystem;
  class AnimationSystem* system_ = nullptr;
};

class AnimationSystem final : public System {
 public:
  // Runs before systems of order 0 (the physics world), so pose followers
  // set their bodies' velocities before the step that moves them.
  static constexpr int kOrder = -100;

  explicit AnimationSystem(Engine& engine, int order = kOrder);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  // The system animators register with (the last one created and still
  // alive), or null.
  static AnimationSystem* Current();

  void Add(Animator* a);
  void Remove(Animator* a);
  void Add(PoseFollower* f);
  void Remove(PoseFollower* f);
  size_t animatorCount() const;

  void OnFixedStep(float fixedDeltaTime) override;
  void OnAnimate(float deltaTime) override;

 private:
  template <class T>
  void Compact(std::vector<T*>& v);

  Engine& engine_;
  AnimationSystem* previous_ = nullptr;
  std::vector<Animator*> animators_;
  std::vector<PoseFollower*> followers_;
  int iterating_ = 0;
  bool dirty_ = false;
};

}  // namespace eng
