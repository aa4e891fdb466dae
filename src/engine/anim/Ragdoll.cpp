/*
 * Steers rigid bodies toward an animated pose and writes their pose back onto the bones. Build
 * fills three arrays that share one index (body, target bone, parent), with parents before
 * children, and the later loops rely on that order. AfterAnimate samples the animated pose and
 * only then lets the bodies overwrite the bones; FixedStep aims at that sample, and BeforeAnimate
 * puts it back before the next animation. Nothing is steered until haveTargets_ says a sample
 * exists. Bodies held kinematically skip the steering until Release gives them the animation's
 * last velocities.
 */
#include "engine/anim/Ragdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/RagdollHitBehaviour.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace eng {

namespace {

// Squared lengths are compared, so the root is taken only when the vector is too long. With max
// 40, a length of 50 is scaled by 0.8.
glm::vec3 ClampLength(const glm::vec3& v, float max) {
  const float l2 = glm::dot(v, v);
  return l2 > max * max ? v * (max / std::sqrt(l2)) : v;
}

// Rotation vector (axis * radians, shortest way) taking `from` to `to`.
glm::vec3 RotationBetween(const glm::quat& from, const glm::quat& to) {
  glm::quat d = glm::normalize(to * glm::inverse(from));
  // A quaternion and its negative are the same rotation; a non-negative w picks the shorter arc,
  // so a turn of 270 degrees becomes 90 the other way.
  if (d.w < 0.f) d = -d;
  const glm::vec3 v(d.x, d.y, d.z);
  const float s = glm::length(v);
  // Almost no rotation leaves no usable axis, and the division by s below would break down.
  if (s < 1e-7f) return glm::vec3(0.f);
  // s and w are the sine and cosine of half the angle. For 90 degrees both are about 0.707, atan2
  // gives 45 degrees, and doubling restores 90.
  const float angle = 2.f * std::atan2(s, d.w);
  return v * (angle / s);
}

std::string Leaf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The sampled pose and haveTargets_ keep their defaults, so a copy is not steered until its own
// AfterAnimate has run.
Ragdoll::Ragdoll(const Ragdoll& o)
    : Component(o),
      PoseFollower(o),
      muscleWeight(o.muscleWeight),
      deadMuscleWeight(o.deadMuscleWeight),
      maxPinSpeed(o.maxPinSpeed),
      maxMuscleSpeed(o.maxMuscleSpeed),
      resetTargets(o.resetTargets),
      mappingWeight(o.mappingWeight),
      pinWeight_(o.pinWeight_),
      pinPower_(o.pinPower_),
      dead_(o.dead_),
      kinematicWhilePinned_(o.kinematicWhilePinned_),
      released_(o.released_),
      hit_(o.hit_),
      bodies_(o.bodies_),
      targets_(o.targets_),
      parents_(o.parents_) {}

Ragdoll::~Ragdoll() = default;

void Ragdoll::Fields(FieldVisitor& v) {
  v("pinWeight", pinWeight_);
  v("pinPower", pinPower_);
  v("muscleWeight", muscleWeight);
  v("deadMuscleWeight", deadMuscleWeight);
  v("maxPinSpeed", maxPinSpeed);
  v("maxMuscleSpeed", maxMuscleSpeed);
  v("resetTargets", resetTargets);
  v("mappingWeight", mappingWeight);
  v("dead", dead_);
  v("kinematicWhilePinned", kinematicWhilePinned_);
  v("released", released_);
  v("hitBehaviour", hit_);
  v("bodies", bodies_);
  v("targets", targets_);
  v("parents", parents_);
}

void Ragdoll::OnEnable() {
  Register();
  // A sample from before the disable may be far from the present pose; steering waits for a new
  // one.
  haveTargets_ = false;
}

void Ragdoll::OnDisable() { Unregister(); }

// ---------------------------------------------------------------- building

int Ragdoll::Build(const RagdollDesc& desc, Transform* animatedRoot) {
  // The old bodies go before the arguments are checked, so a call without an animated root leaves
  // the ragdoll empty.
  for (auto& b : bodies_)
    if (Rigidbody* rb = b.get()) DestroyImmediate(rb->gameObject());
  bodies_.clear();
  targets_.clear();
  parents_.clear();
  haveTargets_ = false;
  if (!gameObject()) return 0;
  const std::string who = gameObject()->name;
  if (!animatedRoot) {
    Log::Error(Str("ragdoll '", who, "': no animated root to build on"));
    return 0;
  }
  Skeleton bones(animatedRoot);
  // Body index made for each entry, or the nearest built ancestor's.
  std::vector<int> bodyOf(desc.bones.size(), -1);
  for (size_t i = 0; i < desc.bones.size(); ++i) {
    const RagdollBoneDesc& d = desc.bones[i];
    int parent = -1;
    if (!d.parent.empty()) {
      bool listed = false;
      // Only earlier entries are searched, which keeps every parent index below its child's. The
      // first match wins when a name is listed twice.
      for (size_t j = 0; j < i; ++j)
        if (desc.bones[j].bone == d.parent) {
          parent = bodyOf[j];
          listed = true;
          break;
        }
      if (!listed) {
        Log::Error(Str("ragdoll '", who, "': parent '", d.parent, "' of '", d.bone,
                       "' is not listed before it; joined to the root body"));
        parent = bodies_.empty() ? -1 : 0;
      }
    }
    Transform* t = bones.Resolve(d.bone);
    if (!t) {
      Log::Error(Str("ragdoll '", who, "': no bone '", d.bone, "' under '", animatedRoot->gameObject()->name,
                     "'; body skipped"));
      // The entry passes on its parent's body. If Hips is body 0 and Spine is missing, Spine's
      // entry holds 0, and a Chest that names Spine is joined to Hips.
      bodyOf[i] = parent;
      continue;
    }
    GameObject* go = NewObject(Leaf(d.bone), transform());
    go->SetLayer(desc.layer >= 0 ? desc.layer : gameObject()->layer());
    // Placing the body on the bone's world pose puts the joint anchor, the body's local zero, at
    // the bone's origin.
    go->transform().SetPositionAndRotation(t->position(), t->rotation());
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(d.mass > 0.f ? d.mass : 1.f);
    if (d.shape == RagdollShape::Capsule) {
      auto* c = go->AddComponent<CapsuleCollider>();
      c->SetRadius(d.radius);
      // The height cannot be less than the two round ends: radius 0.3 with height 0.4 gives 0.6.
      c->SetHeight(std::max(d.height, 2.f * d.radius));
      c->SetDirection(static_cast<CapsuleCollider::Direction>(std::clamp(d.capsuleAxis, 0, 2)));
      c->SetCenter(d.center);
    } else {
      auto* c = go->AddComponent<BoxCollider>();
      c->SetSize(d.size);
      c->SetCenter(d.center);
    }
    if (parent >= 0) {
      Rigidbody* prb = bodies_[static_cast<size_t>(parent)].get();
      if (d.joint == RagdollJointType::Hinge) {
        auto* j = go->AddComponent<HingeJoint>();
        j->Connect(prb, glm::vec3(0.f), d.jointAxis);
        j->SetLimits(d.hingeMin, d.hingeMax);
      } else {
        auto* j = go->AddComponent<CharacterJoint>();
        j->Connect(prb, glm::vec3(0.f), d.jointAxis);
        j->SetLimits(d.twistLimit, d.swing1Limit, d.swing2Limit);
      }
    }
    bodyOf[i] = static_cast<int>(bodies_.size());
    bodies_.emplace_back(rb);
    targets_.emplace_back(t);
    parents_.push_back(parent);
  }
  if (!hit_) hit_ = GetComponent<RagdollHitBehaviour>();
  EnsureBuffers();
  return static_cast<int>(bodies_.size());
}

void Ragdoll::EnsureBuffers() {
  const size_t n = bodies_.size();
  // Buffers of the right size keep their sample. Copied ragdolls arrive here from AfterAnimate
  // with empty ones.
  if (targetPos_.size() == n) return;
  targetPos_.assign(n, glm::vec3(0.f));
  animLocalPos_.assign(n, glm::vec3(0.f));
  targetRot_.assign(n, glm::quat(1.f, 0.f, 0.f, 0.f));
  animLocalRot_.assign(n, glm::quat(1.f, 0.f, 0.f, 0.f));
  animVel_.assign(n, glm::vec3(0.f));
  animAngVel_.assign(n, glm::vec3(0.f));
  haveTargets_ = false;
}

// ---------------------------------------------------------------- settings and state

void Ragdoll::SetPinWeight(float w) {
  if (dead_) return;  // dead is for good
  pinWeight_ = std::clamp(w, 0.f, 1.f);
  // Letting go is one-way: raising the weight to 1 again pulls the bodies as dynamic ones and does
  // not hold them kinematically.
  if (pinWeight_ < 1.f) Release();
}

// The power stays above zero because pow(0, 0) is 1, which would pin a puppet whose weight is 0.
void Ragdoll::SetPinPower(float p) { pinPower_ = std::clamp(p, 0.1f, 16.f); }

void Ragdoll::SetDead() {
  Release();
  dead_ = true;
  // Written directly, since SetPinWeight ignores calls once dead_ is set.
  pinWeight_ = 0.f;
}

void Ragdoll::SetKinematicWhilePinned(bool on) {
  if (kinematicWhilePinned_ == on) return;
  kinematicWhilePinned_ = on;
  if (released_) return;
  if (!on) {
    SetKinematic(false);
    return;
  }
  if (dead_ || pinWeight_ < 1.f) {
    released_ = true;  // not held: nothing to switch
    return;
  }
  SetKinematic(true);
}

void Ragdoll::Release() {
  if (!kinematicWhilePinned_ || released_) return;
  released_ = true;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* rb = bodies_[i].get();
    if (!rb) continue;
    rb->SetKinematic(false);
    // Let go before the first AfterAnimate, a body has no recorded motion and just turns dynamic.
    if (i >= animVel_.size()) continue;
    // A fully pinned dynamic body moves with the animation: so does this one.
    rb->SetVelocity(animVel_[i]);
    rb->SetAngularVelocity(animAngVel_[i]);
  }
}

void Ragdoll::SetHitBehaviour(RagdollHitBehaviour* b) { hit_ = b; }
RagdollHitBehaviour* Ragdoll::hitBehaviour() const { return hit_.get(); }

Rigidbody* Ragdoll::body(int i) const {
  return i >= 0 && i < bodyCount() ? bodies_[static_cast<size_t>(i)].get() : nullptr;
}

Transform* Ragdoll::target(int i) const {
  return i >= 0 && i < bodyCount() ? targets_[static_cast<size_t>(i)].get() : nullptr;
}

void Ragdoll::SetKinematic(bool on) {
  for (auto& b : bodies_)
    if (Rigidbody* rb = b.get()) rb->SetKinematic(on);
}

float Ragdoll::effectivePinWeight() const {
  if (dead_) return 0.f;
  // Pin weight 0.5 with power 4 gives 0.0625; a recovery of 0.5 then halves it to 0.03125.
  float w = std::pow(pinWeight_, pinPower_);
  if (const RagdollHitBehaviour* h = hit_.get()) w = h->offBalance() ? 0.f : w * h->recovery();
  return w;
}

float Ragdoll::effectiveMuscleWeight() const {
  if (dead_) return deadMuscleWeight;
  if (const RagdollHitBehaviour* h = hit_.get())
    if (h->offBalance()) return std::min(muscleWeight, h->unpinnedMuscleWeight);
  return std::clamp(muscleWeight, 0.f, 1.f);
}

// ---------------------------------------------------------------- per frame

void Ragdoll::FixedStep(float dt) {
  if (!haveTargets_ || dt <= 0.f || !isActiveAndEnabled()) return;
  // Runs before the weights are read, because it may change the pin weight and the balance they
  // depend on.
  if (RagdollHitBehaviour* h = hit_.get()) h->Step(*this, dt);
  const float pin = effectivePinWeight();
  const float muscle = effectiveMuscleWeight();
  if (pin <= 0.f && muscle <= 0.f) return;
  const PhysicsWorld* world = PhysicsWorld::Current();
  const glm::vec3 g = world ? world->gravity() : glm::vec3(0.f, -9.81f, 0.f);
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* rb = bodies_[i].get();
    if (!rb || rb->isKinematic() || !rb->isActiveAndEnabled()) continue;
    if (pin > 0.f) {
      // The velocity that lands on the target after this step, gravity included.
      const glm::vec3 v = rb->velocity();
      // With 0.1 m to go and dt 0.02 this asks for 5 m/s, plus 0.196 m/s upward to cancel a
      // gravity of 9.81.
      const glm::vec3 want = (targetPos_[i] - rb->position()) / dt - (rb->useGravity() ? g * dt : glm::vec3(0.f));
      rb->SetVelocity(ClampLength(v + pin * (want - v), maxPinSpeed));
    }
    const int p = parents_[i];
    // A body without a parent has no joint angle to hold, so it turns toward the world rotation by
    // the pin weight.
    const float strength = p < 0 ? pin : muscle;
    if (strength <= 0.f) continue;
    glm::quat goal = targetRot_[i];
    if (p >= 0) {
      // Muscles hold the animated angle to the parent body, wherever it is.
      const Rigidbody* prb = bodies_[static_cast<size_t>(p)].get();
      if (!prb) continue;
      // The inverse of the parent's target times this target is the animated angle between the
      // two; applied to the parent body's real rotation, it follows a parent that has fallen over.
      goal = prb->rotation() * glm::inverse(targetRot_[static_cast<size_t>(p)]) * targetRot_[i];
    }
    const glm::vec3 w = rb->angularVelocity();
    const glm::vec3 want = RotationBetween(rb->rotation(), goal) / dt;
    rb->SetAngularVelocity(ClampLength(w + strength * (want - w), maxMuscleSpeed));
  }
}

void Ragdoll::BeforeAnimate() {
  // Before the first sample the buffers hold zeros and identity rotations, which would collapse
  // the bones.
  if (!resetTargets || !haveTargets_ || !isActiveAndEnabled()) return;
  for (size_t i = 0; i < targets_.size(); ++i)
    if (Transform* t = targets_[i].get()) {
      // Local values leave the character's own movement through the world untouched.
      t->SetLocalPositionAndRotation(animLocalPos_[i], animLocalRot_[i]);
    }
}

void Ragdoll::AfterAnimate(float dt) {
  if (!isActiveAndEnabled()) return;
  EnsureBuffers();
  // Held bodies keep the animation's motion for their release (bounded as
  // the pins are, so a teleport of the character does not fling them).
  const bool track = !released() && haveTargets_ && dt > 0.f;
  // All bones are sampled before the mapping loop, since posing a parent bone also moves its
  // children and would spoil their samples.
  for (size_t i = 0; i < targets_.size(); ++i)
    if (Transform* t = targets_[i].get()) {
      // Must come before the assignments below: targetPos_ and targetRot_ still hold the last
      // frame's pose here.
      if (track) {
        animVel_[i] = ClampLength((t->position() - targetPos_[i]) / dt, maxPinSpeed);
        animAngVel_[i] = ClampLength(RotationBetween(targetRot_[i], t->rotation()) / dt, maxMuscleSpeed);
      }
      targetPos_[i] = t->position();
      targetRot_[i] = t->rotation();
      animLocalPos_[i] = t->localPosition();
      animLocalRot_[i] = t->localRotation();
    }
  haveTargets_ = true;
  const float map = std::clamp(mappingWeight, 0.f, 1.f);
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* rb = bodies_[i].get();
    Transform* t = targets_[i].get();
    if (!rb || !t || !rb->isActiveAndEnabled()) continue;
    if (rb->isKinematic()) {
      // The bone already has this pose, so no mapping is needed.
      rb->transform()->SetPositionAndRotation(targetPos_[i], targetRot_[i]);
      continue;
    }
    if (map <= 0.f) continue;
    // Parents come first, so each bone is set under its parent's new pose.
    if (parents_[i] < 0) t->SetPosition(glm::mix(t->position(), rb->position(), map));
    // Bones below the root take rotation only, so a joint pulled apart by the solver does not
    // stretch the model.
    t->SetRotation(glm::slerp(t->rotation(), rb->rotation(), map));
  }
}

}  // namespace eng
