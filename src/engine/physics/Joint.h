#pragma once
// Joints tie the Rigidbody on their own object to `connectedBody` (or to a
// fixed point in the world when that is empty), for ragdolls and hinged
// props.
//
// The joint frame sits at `anchor` (local to the joint's object) with its
// primary axis along `axis`; the connected body's frame is taken from the
// two bodies' poses when the joint is created (at enabling or after a
// setting changed), so build the bodies in their rest pose first. Angles
// are degrees. The two joined bodies do not collide with each other unless
// `enableCollision` is set.
//
//   auto* j = forearm->AddComponent<eng::CharacterJoint>();
//   j->Connect(upperArmBody, /*anchor*/ {0, 0.3f, 0}, /*axis*/ {0, 1, 0});
//   j->SetLimits(/*twist*/ 30, /*swing1*/ 80, /*swing2*/ 10);
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace eng {

class Rigidbody;
class PhysicsWorld;

class Joint : public Component {
 public:
  Joint();
  Joint(const Joint& o);
  ~Joint() override;

  // Sets the partner, anchor and axis in one call.
  void Connect(Rigidbody* other, const glm::vec3& anchor, const glm::vec3& axis);
  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* other);
  const glm::vec3& anchor() const { return anchor_; }
  void SetAnchor(const glm::vec3& a);
  const glm::vec3& axis() const { return axis_; }
  void SetAxis(const glm::vec3& a);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  // The body this joint moves (the Rigidbody on its own object).
  Rigidbody* body() const;
  // True once the constraint acts in the world.
  bool active() const { return constraint_ != nullptr; }

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Builds the constraint between frames given local to each body (`b` is
  // Bullet's fixed body, at the world origin, for a joint to the world).
  virtual std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                   const btTransform& frameB) const = 0;
  void Changed();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  Ref<Rigidbody> connectedBody_;
  glm::vec3 anchor_{0.f};
  glm::vec3 axis_{1.f, 0.f, 0.f};
  bool enableCollision_ = false;

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btTypedConstraint> constraint_;
  Rigidbody* builtA_ = nullptr;  // bodies the constraint was made for
  Rigidbody* builtB_ = nullptr;
  bool dirty_ = false;
};

// Swing within a cone around `axis` and twist about it: shoulders, hips,
// neck and spine of a ragdoll.
class CharacterJoint final : public Joint {
  ENG_COMPONENT(CharacterJoint)
 public:
  float twistLimit = 20.f;   // degrees each way about the axis, 0..180
  float swing1Limit = 45.f;  // degrees of swing in one plane, 0..180
  float swing2Limit = 45.f;  // degrees of swing in the other plane, 0..180
  void SetLimits(float twist, float swing1, float swing2);
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                           const btTransform& frameB) const override;
};

// Rotation about `axis` only, between two angles: elbows and knees.
class HingeJoint final : public Joint {
  ENG_COMPONENT(HingeJoint)
 public:
  bool useLimits = true;
  float minAngle = -90.f;  // degrees, -180..180
  float maxAngle = 90.f;   // degrees, minAngle..180
  void SetLimits(float minDegrees, float maxDegrees);
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                           const btTransform& frameB) const override;
};

}  // namespace eng
