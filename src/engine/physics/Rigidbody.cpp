/*
 * Keeps the settings of a simulated body and passes calls on to the Bullet body behind it. Setters
 * for settings store the value and mark the body dirty, leaving the world to apply it at a later
 * flush. Calls that need the live body go through Ready, which brings it up to date first and
 * gives null when it is not in the world; getters then fall back on stored values or the
 * transform. Moves are only queued, and reach Bullet when the world next syncs. Enabling registers
 * the body with the current world; disabling or destroying it unregisters it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics.h"

namespace eng {

btTransform ObjectPoseOf(const Rigidbody* rb, const btTransform& bodyPose);  // Physics.cpp

// Room for a few colliders from the start (a copy too: vectors copy no
// spare room), so a pooled or inactive body allocates when its level is
// built, not when it first wakes in play.
Rigidbody::Rigidbody() { solids_.reserve(4); }

// Only settings are copied. The Bullet body, the world link, the collider list and any queued move
// belong to the source alone.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      constraints_(o.constraints_),
      continuous_(o.continuous_),
      velocity_(o.velocity_),
      angularVelocity_(o.angularVelocity_) {
  solids_.reserve(4);
}

Rigidbody::~Rigidbody() {
  // The world keeps plain pointers to bodies, in movers_ for one, so it must drop them before this
  // object goes.
  if (world_) world_->Unregister(this);
}

void Rigidbody::Changed() {
  if (world_) world_->MarkDirty(this);
}

btRigidBody* Rigidbody::Ready() const {
  if (!world_) return nullptr;
  // The flush comes before the inWorld_ test because pending changes may decide whether the body
  // is in the world.
  world_->Flush();
  if (!inWorld_) return nullptr;
  // Forces and reads see a pose set by code this frame.
  world_->SyncMoved(const_cast<Rigidbody*>(this));
  return body_.get();
}

void Rigidbody::SetMass(float kg) {
  // Zero is refused as well, since Bullet takes a mass of zero to mean a static body.
  if (!std::isfinite(kg) || kg <= 0.f) {
    Log::Error(Str("Rigidbody on '", name(), "': mass ", kg, " must be positive; kept ", mass_));
    return;
  }
  mass_ = kg;
  Changed();
}

void Rigidbody::SetDrag(float d) {
  // Negative drag becomes 0, and so does NaN or infinity, so a bad value turns drag off rather
  // than keeping the old one.
  drag_ = std::isfinite(d) ? std::max(0.f, d) : 0.f;
  Changed();
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::isfinite(d) ? std::max(0.f, d) : 0.f;
  Changed();
}

void Rigidbody::SetUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  Changed();
}

void Rigidbody::SetKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  Changed();
}

void Rigidbody::SetConstraints(int bits) {
  constraints_ = bits & kFreezeAll;
  Changed();
}

void Rigidbody::SetContinuousCollision(bool on) {
  if (continuous_ == on) return;
  continuous_ = on;
  Changed();
}

glm::vec3 Rigidbody::velocity() const {
  btRigidBody* b = Ready();
  return b ? bt::G(b->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!bt::Finite(v)) {
    Log::Error(Str("Rigidbody on '", name(), "': velocity is not finite; ignored"));
    return;
  }
  // Stored before Ready is called, so the value is kept even when there is no live body or the
  // body is kinematic.
  velocity_ = v;
  if (btRigidBody* b = Ready(); b && !isKinematic_) {
    b->setLinearVelocity(bt::V(v));
    // A zero velocity does not wake the body, so stopping one that sleeps leaves it asleep.
    if (v != glm::vec3(0.f)) b->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = Ready();
  return b ? bt::G(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!bt::Finite(w)) {
    Log::Error(Str("Rigidbody on '", name(), "': angular velocity is not finite; ignored"));
    return;
  }
  angularVelocity_ = w;
  if (btRigidBody* b = Ready(); b && !isKinematic_) {
    b->setAngularVelocity(bt::V(w));
    if (w != glm::vec3(0.f)) b->activate(true);
  }
}

glm::vec3 Rigidbody::position() const {
  if (btRigidBody* b = Ready()) return bt::G(ObjectPoseOf(this, b->getWorldTransform()).getOrigin());
  return transform() ? transform()->position() : glm::vec3(0.f);
}

glm::quat Rigidbody::rotation() const {
  if (btRigidBody* b = Ready()) return bt::G(ObjectPoseOf(this, b->getWorldTransform()).getRotation());
  return transform() ? transform()->rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!bt::Finite(force)) {
    Log::Error(Str("Rigidbody on '", name(), "': force is not finite; ignored"));
    return;
  }
  btRigidBody* b = Ready();
  if (!b || isKinematic_) return;
  btVector3 f = bt::V(force);
  // For an input of 10 on a mass of 2, Force accelerates by 5 and Acceleration by 10, both over
  // the next step; Impulse changes the velocity at once by 5 and VelocityChange by 10.
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    // setLinearVelocity ignores the linear factor, so frozen axes are masked here. The force and
    // impulse calls mask them on their own.
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor()); break;
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  if (!bt::Finite(force) || !bt::Finite(worldPoint)) {
    Log::Error(Str("Rigidbody on '", name(), "': force or point is not finite; ignored"));
    return;
  }
  btRigidBody* b = Ready();
  if (!b || isKinematic_) return;
  // Bullet wants the point relative to the centre of mass, in world axes. The further the force's
  // line passes from the centre, the more spin it gives.
  btVector3 rel = bt::V(worldPoint) - b->getCenterOfMassPosition();
  btVector3 f = bt::V(force);
  switch (mode) {
    case ForceMode::Force: b->applyForce(f, rel); break;
    case ForceMode::Acceleration: b->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: b->applyImpulse(f, rel); break;
    // Scaling by mass cancels Bullet's division by it, so the centre gains exactly f on free axes,
    // with spin on top.
    case ForceMode::VelocityChange: b->applyImpulse(f * mass_, rel); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!bt::Finite(torque)) {
    Log::Error(Str("Rigidbody on '", name(), "': torque is not finite; ignored"));
    return;
  }
  btRigidBody* b = Ready();
  if (!b || isKinematic_) return;
  btVector3 t = bt::V(torque);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Needed for the direct velocity write below; applyTorque masks frozen axes itself, so that
      // branch passes the unmasked t.
      btVector3 dw = t * b->getAngularFactor();
      if (mode == ForceMode::VelocityChange) {
        b->setAngularVelocity(b->getAngularVelocity() + dw);
      } else {
        // An angular acceleration: the torque that gives it, spread over the step.
        btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
        b->applyTorque(inertia * t);
      }
      break;
    }
  }
  b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& explosionPosition, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
      !bt::Finite(explosionPosition)) {
    Log::Error(Str("Rigidbody on '", name(), "': explosion arguments are not finite; ignored"));
    return;
  }
  btRigidBody* b = Ready();
  if (!b || isKinematic_) return;
  glm::vec3 p = bt::G(b->getCenterOfMassPosition());
  // Measured to the centre of mass, not the nearest surface, so a large body can overlap the
  // radius and still feel nothing.
  float dist = glm::length(p - explosionPosition);
  float falloff = 1.f;
  // A radius of zero or less means no limit and full strength at any distance. Otherwise strength
  // falls in a straight line: at distance 4 of radius 10 it is 0.6.
  if (radius > 0.f) {
    if (dist > radius) return;
    falloff = 1.f - dist / radius;
  }
  // The push comes from below the centre, so bodies beside it fly up too.
  glm::vec3 from = explosionPosition - glm::vec3(0.f, upwardsModifier, 0.f);
  glm::vec3 dir = p - from;
  float len = glm::length(dir);
  // With the centre right at the source there is no direction to normalise, so the push goes
  // straight up.
  dir = len > 1e-6f ? dir / len : glm::vec3(0.f, 1.f, 0.f);
  AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  if (!bt::Finite(p)) {
    Log::Error(Str("Rigidbody on '", name(), "': MovePosition target is not finite; ignored"));
    return;
  }
  if (!world_) return;
  // Queued once, whichever of the two moves is asked for first. Further calls before the next step
  // only replace the target.
  if (!hasMove_ && !hasMoveRot_) world_->movers_.push_back(this);
  movePos_ = p;
  hasMove_ = true;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  if (!world_) return;
  if (!hasMove_ && !hasMoveRot_) world_->movers_.push_back(this);
  // Bullet expects unit quaternions for rotations.
  moveRot_ = glm::normalize(q);
  hasMoveRot_ = true;
}

void Rigidbody::Sleep() {
  if (btRigidBody* b = Ready()) {
    // Velocities are cleared first, or the body would resume its old motion when something wakes
    // it.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = Ready()) {
    b->activate(true);
    // Without this, a kinematic body whose timer had passed the limit would stay awake, as
    // SyncToBullet no longer looks at such a timer.
    world_->SlotOf(this)->rest = 0.f;
  }
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = Ready();
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Fields(FieldVisitor& v) {
  // The visitor gets the members themselves, so anything it writes bypasses the setters' checks
  // and their call to Changed.
  v("mass", mass_);
  v("drag", drag_);
  v("angularDrag", angularDrag_);
  v("useGravity", useGravity_);
  v("isKinematic", isKinematic_);
  v("constraints", constraints_);
  v("continuousCollision", continuous_);
  v("velocity", velocity_);
  v("angularVelocity", angularVelocity_);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) {
    w->Register(this);
  } else {
    Log::Error(Str("Rigidbody on '", name(), "' was enabled with no physics world; it takes no part in physics"));
  }
}

void Rigidbody::OnDisable() {
  // A body enabled while there was no world has nothing to leave.
  if (world_) world_->Unregister(this);
}

}  // namespace eng
