#pragma once
// A rigid body: moves its object under forces, gravity and contacts
// (dynamic), or follows its object's transform and pushes dynamic bodies
// (kinematic). Its shape is made of the colliders on its object and on
// descendants that have no rigid body of their own.
//
// position()/rotation() are the object's world pose. The centre of mass is
// the collider's centre when the body has one solid collider, else the
// object's origin. Settings (kinematic, mass, gravity, ...) take effect at
// once; forces in Force and Acceleration modes act during the next physics
// step, Impulse and VelocityChange change the velocity at once. A body made
// kinematic or dynamic starts from rest. Setting the object's transform
// teleports the body; MovePosition moves a kinematic body over the next
// step so that it pushes what it meets. Resting bodies (kinematic ones too)
// fall asleep after two seconds and wake when moved, pushed or touched.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/Collision.h"

class btRigidBody;
class btTransform;
class btCollisionShape;

namespace eng {

class Collider;
class PhysicsWorld;
class Joint;

// Freezes motion along world axes (a bit set).
enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
  ENG_COMPONENT(Rigidbody)
 public:
  Rigidbody();
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  // ---- Settings ----
  float mass() const { return mass_; }  // kg, > 0
  void SetMass(float kg);
  float drag() const { return drag_; }  // 1/s, >= 0: linear velocity decays by exp(-drag) per second
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }  // 1/s, >= 0
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool on);
  int constraints() const { return constraints_; }  // RigidbodyConstraints bits
  void SetConstraints(int bits);
  // Sweeps fast bodies (bullets, shells) between steps so that they cannot
  // pass through thin colliders; costs a sweep per step while fast.
  bool continuousCollision() const { return continuous_; }
  void SetContinuousCollision(bool on);

  // ---- State ----
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const glm::vec3& w);
  glm::vec3 position() const;  // the body's pose (the object's world pose)
  glm::quat rotation() const;

  // ---- Forces ----
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Push away from `explosionPosition`: `force` at the centre falling
  // linearly to zero at `radius` (radius 0: full force at any distance),
  // measured to the body's centre of mass.
  // The push comes from `upwardsModifier` below the centre, which lifts
  // bodies beside it. Bodies farther than `radius` are not touched.
  void AddExplosionForce(float force, const glm::vec3& explosionPosition, float radius, float upwardsModifier = 0.f,
                         ForceMode mode = ForceMode::Force);

  // ---- Kinematic motion ----
  // Moves a kinematic body to the pose during the next step, so that it
  // pushes what it meets; a dynamic body is teleported.
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& q);

  // ---- Sleeping ----
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend class Joint;
  friend struct RaycastHit;
  friend btTransform BodyPoseFor(const Rigidbody* rb, const btTransform& objectPose);
  friend btTransform ObjectPoseOf(const Rigidbody* rb, const btTransform& bodyPose);

  void Changed();              // settings changed: apply at the next flush
  btRigidBody* Ready() const;  // the Bullet body after pending changes, or null

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = kFreezeNone;
  bool continuous_ = false;

  // Owned by the physics world while registered.
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCollisionShape> compound_;  // when the colliders need one
  std::unique_ptr<btCollisionShape> empty_;     // when there is no solid collider
  std::vector<Collider*> solids_;               // colliders in the body's shape, by child index
  std::vector<Collider*> triggers_;             // trigger colliders moving with the body
  // A body of one collider is centred on it (no compound shape): its Bullet
  // frame is the object's pose times this offset.
  bool hasOffset_ = false;
  glm::vec3 offsetPos_{0.f};
  glm::quat offsetRot_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 velocity_{0.f};  // kept while there is no Bullet body
  glm::vec3 angularVelocity_{0.f};
  uint64_t seenVersion_ = 0;  // transform version of the last sync while out of the world
  int slot_ = -1;             // index in the world's slots while in the world
  bool slotKinematic_ = false;
  bool aabbStale_ = false;  // teleported since Bullet last updated its bounds
  int depth_ = 0;           // hierarchy depth, to write parents first
  bool builtKinematic_ = false;
  bool inWorld_ = false;
  bool hasMove_ = false;
  glm::vec3 movePos_{0.f};
  glm::quat moveRot_{1.f, 0.f, 0.f, 0.f};
  bool hasMoveRot_ = false;
  ListenerId layerListener_ = 0;
  bool dirty_ = false;
  std::vector<Joint*> joints_;
};

}  // namespace eng
