/*
 * Stores joint settings and turns them into Bullet constraints. Setters keep a value and flag the
 * joint through Changed(); the world takes joints in on enabling, lets them go on disabling, and
 * gets the constraint from the concrete kind's Build(), whose frames have the joint axis as X.
 * While a joint is not registered, changes are only stored.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics.h"

namespace eng {
namespace {
// std::clamp would let NaN through, so NaN and infinities become 0, a locked limit; 200 gives 180
// and -5 gives 0.
float Clamp180(float degrees) { return std::isfinite(degrees) ? std::clamp(degrees, 0.f, 180.f) : 0.f; }
}  // namespace

Joint::Joint() = default;

// Copies settings only: world, constraint and built bodies keep their defaults, so the copy has to
// be registered by its own OnEnable().
Joint::Joint(const Joint& o)
    : Component(o),
      connectedBody_(o.connectedBody_),
      anchor_(o.anchor_),
      axis_(o.axis_),
      enableCollision_(o.enableCollision_) {}

Joint::~Joint() {
  // The world lists joints by raw pointer, so one destroyed while registered must be taken out
  // first.
  if (world_) world_->Unregister(this);
}

void Joint::Changed() {
  if (world_) world_->MarkDirty(this);
}

void Joint::Connect(Rigidbody* other, const glm::vec3& anchor, const glm::vec3& axis) {
  connectedBody_ = other;
  SetAnchor(anchor);
  SetAxis(axis);
  // Both setters may have refused their value without flagging the joint, yet the partner has
  // changed.
  Changed();
}

void Joint::SetConnectedBody(Rigidbody* other) {
  connectedBody_ = other;
  Changed();
}

void Joint::SetAnchor(const glm::vec3& a) {
  if (!bt::Finite(a)) {
    Log::Error(Str(TypeName(), " on '", name(), "': anchor is not finite; ignored"));
    return;
  }
  anchor_ = a;
  Changed();
}

void Joint::SetAxis(const glm::vec3& a) {
  if (!bt::Finite(a) || glm::length(a) < 1e-6f) {
    Log::Error(Str(TypeName(), " on '", name(), "': axis must be a non-zero direction; ignored"));
    return;
  }
  axis_ = glm::normalize(a);
  Changed();
}

void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Changed();
}

Rigidbody* Joint::body() const { return gameObject() ? gameObject()->GetComponent<Rigidbody>() : nullptr; }

void Joint::Fields(FieldVisitor& v) {
  v("connectedBody", connectedBody_);
  v("anchor", anchor_);
  v("axis", axis_);
  v("enableCollision", enableCollision_);
}

void Joint::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) {
    w->Register(this);
  } else {
    Log::Error(Str(TypeName(), " on '", name(), "' was enabled with no physics world"));
  }
}

void Joint::OnDisable() {
  if (world_) world_->Unregister(this);
}

// ---------------------------------------------------------------- kinds

void CharacterJoint::SetLimits(float twist, float swing1, float swing2) {
  twistLimit = twist;
  swing1Limit = swing1;
  swing2Limit = swing2;
  Changed();
}

void CharacterJoint::Fields(FieldVisitor& v) {
  Joint::Fields(v);
  v("twistLimit", twistLimit);
  v("swing1Limit", swing1Limit);
  v("swing2Limit", swing2Limit);
}

std::unique_ptr<btTypedConstraint> CharacterJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                         const btTransform& frameB) const {
  // Bullet twists about the frame's X axis, which is `axis`.
  auto c = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
  // Bullet takes both swings first and the twist last, unlike SetLimits(): limits 30, 80, 10 go in
  // as 80, 10, 30, in radians.
  c->setLimit(glm::radians(Clamp180(swing1Limit)), glm::radians(Clamp180(swing2Limit)),
              glm::radians(Clamp180(twistLimit)));
  return c;
}

void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
  minAngle = minDegrees;
  maxAngle = maxDegrees;
  useLimits = true;
  Changed();
}

void HingeJoint::Fields(FieldVisitor& v) {
  Joint::Fields(v);
  v("useLimits", useLimits);
  v("minAngle", minAngle);
  v("maxAngle", maxAngle);
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                     const btTransform& frameB) const {
  // Bullet hinges about the frame's Z axis: rotate the frames so Z is `axis`.
  btMatrix3x3 toZ(0, 0, 1, 1, 0, 0, 0, 1, 0);  // columns: old Y, old Z, old X
  // Both frames get the same turn, so frames that coincide still do and the rest pose stays at
  // angle zero.
  btTransform fa(frameA.getBasis() * toZ, frameA.getOrigin());
  btTransform fb(frameB.getBasis() * toZ, frameB.getOrigin());
  auto c = std::make_unique<btHingeConstraint>(a, b, fa, fb);
  if (useLimits) {
    float lo = std::isfinite(minAngle) ? std::clamp(minAngle, -180.f, 180.f) : 0.f;
    // The lower limit bounds the upper one: 100 and 50 give 100 and 100, a fixed hinge, because
    // Bullet reads a low limit above the high one as no limit.
    float hi = std::isfinite(maxAngle) ? std::clamp(maxAngle, lo, 180.f) : lo;
    c->setLimit(glm::radians(lo), glm::radians(hi));
  }
  return c;
}

}  // namespace eng
