/*
 * Holds the registered animators and pose followers and runs them for the engine: followers on a
 * fixed step, and on a frame followers, then animators, then followers again. Objects join the
 * instance in g_current and keep a back pointer in system_, which Add and Remove test so that
 * nothing is listed twice. While a pass runs, Remove only nulls the entry and sets dirty_, so
 * indices stay valid; the nulls are erased once iterating_ is back to zero.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace eng {

namespace {
AnimationSystem* g_current = nullptr;
}

PoseFollower::~PoseFollower() { Unregister(); }

void PoseFollower::Register() {
  AnimationSystem* s = AnimationSystem::Current();
  // Covers being registered here already as well as having no system on either side. Otherwise the
  // old system is left before the new one is joined.
  if (s == system_) return;
  Unregister();
  if (s) s->Add(this);
}

void PoseFollower::Unregister() {
  if (system_) system_->Remove(this);
}

AnimationSystem::AnimationSystem(Engine& engine, int order) : engine_(engine) {
  animators_.reserve(256);
  followers_.reserve(64);
  previous_ = g_current;
  g_current = this;
  engine_.AddSystem(this, order);
  // Animators and followers enabled before the system existed.
  std::vector<Animator*> animators;
  engine_.FindObjectsOfType(animators);
  for (Animator* a : animators)
    if (a->isActiveAndEnabled()) Add(a);
  std::vector<PoseFollower*> followers;
  engine_.FindObjectsOfType(followers);
  // PoseFollower is not a Component, so a cross cast is needed to ask whether the object is
  // enabled.
  for (PoseFollower* f : followers)
    if (auto* c = dynamic_cast<Component*>(f); c && c->isActiveAndEnabled()) Add(f);
}

AnimationSystem::~AnimationSystem() {
  engine_.RemoveSystem(this);
  // Whoever outlives the system must not reach back into it.
  for (Animator* a : animators_)
    if (a) a->system_ = nullptr;
  for (PoseFollower* f : followers_)
    if (f) f->system_ = nullptr;
  if (g_current == this) g_current = previous_;
}

AnimationSystem* AnimationSystem::Current() { return g_current; }

void AnimationSystem::Add(Animator* a) {
  if (a->system_ == this) return;
  if (a->system_) a->system_->Remove(a);
  a->system_ = this;
  animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
  if (a->system_ != this) return;
  a->system_ = nullptr;
  for (auto& p : animators_)
    if (p == a) {
      p = nullptr;
      dirty_ = true;
    }
  // During a pass the erase has to wait: shifting the entries would make the running index loop
  // skip the next one.
  if (!iterating_) Compact(animators_);
}

void AnimationSystem::Add(PoseFollower* f) {
  if (f->system_ == this) return;
  if (f->system_) f->system_->Remove(f);
  f->system_ = this;
  followers_.push_back(f);
}

void AnimationSystem::Remove(PoseFollower* f) {
  if (f->system_ != this) return;
  f->system_ = nullptr;
  for (auto& p : followers_)
    if (p == f) {
      p = nullptr;
      dirty_ = true;
    }
  if (!iterating_) Compact(followers_);
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

template <class T>
void AnimationSystem::Compact(std::vector<T*>& v) {
  std::erase(v, nullptr);
}

void AnimationSystem::OnFixedStep(float fixedDeltaTime) {
  // A counter rather than a flag, so a pass nested inside another cannot erase entries that the
  // outer loop is still indexing.
  ++iterating_;
  for (size_t i = 0; i < followers_.size(); ++i)
    if (followers_[i]) followers_[i]->FixedStep(fixedDeltaTime);
  --iterating_;
  if (dirty_ && !iterating_) {
    Compact(followers_);
    Compact(animators_);
    dirty_ = false;
  }
}

void AnimationSystem::OnAnimate(float deltaTime) {
  ++iterating_;
  for (size_t i = 0; i < followers_.size(); ++i)
    if (followers_[i]) followers_[i]->BeforeAnimate();
  // Index loops: an event handler may enable or disable animators.
  for (size_t i = 0; i < animators_.size(); ++i)
    if (animators_[i]) animators_[i]->Evaluate(deltaTime);
  for (size_t i = 0; i < followers_.size(); ++i)
    if (followers_[i]) followers_[i]->AfterAnimate(deltaTime);
  --iterating_;
  if (dirty_ && !iterating_) {
    Compact(followers_);
    Compact(animators_);
    dirty_ = false;
  }
}

}  // namespace eng
