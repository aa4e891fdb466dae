#pragma once
// The physics world (a Bullet dynamics world run as an engine system) and
// the static query front the game uses.
//
// Each fixed step of game time the world
//   1. applies pending changes (colliders and bodies enabled, disabled,
//      resized, made triggers, moved to another layer, kinematic toggles),
//   2. moves kinematic bodies to their transforms (or MovePosition targets)
//      and teleports dynamic bodies and static colliders whose transform was
//      set by code,
//   3. steps Bullet once by the fixed step,
//   4. writes the poses of awake dynamic bodies back to their transforms,
//   5. calls OnCollisionEnter/Stay/Exit and OnTriggerEnter/Stay/Exit on the
//      components of both objects (and of the rigid body's object when the
//      collider sits on a child).
// Time scale 0 runs no step; slow motion with a proportionally smaller fixed
// step follows the same trajectory.
//
// Queries (Raycast, OverlapSphere, ClosestPoint) see every component change
// made so far, including layer changes made this frame. Transforms moved by
// code reach the world at the next step (or at SyncTransforms); a rigid
// body's own calls (forces, velocity, position) see its new pose at once.
// Queries report triggers unless told otherwise (queriesHitTriggers).
//
// Collision callbacks need a dynamic (non-kinematic) body on one side;
// trigger callbacks need a rigid body (kinematic or not) on one side.
// Pairs that rest asleep get no stay calls until one side wakes. A
// destroyed or disabled collider leaves its pairs without an exit call.
// A collider that ignores its own hierarchy (Collider::SetIgnoresOwnHierarchy)
// is never paired with the parts of its character: no contact, no callback,
// no narrow-phase test.
//
// Create the world right after the engine and destroy it before.
#include <array>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

class btCollisionObject;
class btCollisionShape;
class btDiscreteDynamicsWorld;

namespace eng {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld final : public System {
 public:
  struct Settings {
    glm::vec3 gravity{0.f, -9.81f, 0.f};
    int solverIterations = 10;
    // Bullet's pools, sized so that a level's steady frames allocate nothing.
    int maxPersistentManifolds = 4096;
    int maxCollisionAlgorithms = 4096;
    int maxOverlappingPairs = 8192;  // broadphase pairs before its cache grows
    int expectedContacts = 4096;     // per step, for the callback buffers
    // Contacts farther apart than this (metres) are not reported.
    float contactOffset = 0.01f;
    // Order among the engine's systems.
    int systemOrder = 0;
  };

  // Registers itself with the engine and becomes the current world.
  explicit PhysicsWorld(Engine& engine) : PhysicsWorld(engine, Settings{}) {}
  PhysicsWorld(Engine& engine, const Settings& settings);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world components join when they are enabled; null if none.
  static PhysicsWorld* Current();

  void OnFixedStep(float fixedDeltaTime) override;
  // One step of `dt` seconds (what OnFixedStep runs).
  void Step(float dt);
  // Moves bodies and colliders to transforms set by code now, for queries
  // that must see them before the next step.
  void SyncTransforms();

  // ---- Settings ----
  glm::vec3 gravity() const;
  // Wall seconds spent inside Bullet's own step so far (benchmarks compare
  // the whole frame against it).
  double bulletStepSeconds() const { return bulletStepSeconds_; }
  void SetGravity(const glm::vec3& g);
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  // Whether queries report triggers when asked with UseGlobal (default yes).
  bool queriesHitTriggers = true;

  // ---- Queries ----
  // Closest hit along the ray within maxDistance (kInfinity: unbounded) on
  // the layers of `layerMask`.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
               int layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Raycast on the world as last built: changes still pending wait for the
  // step. For observers (the bot) whose queries must not change what the
  // simulation does: applying changes early can reorder Bullet's objects, and
  // a replay, which makes no such queries, would then play differently.
  bool ObserveRaycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Fills `out` (cleared first) with the colliders touching the sphere;
  // returns their number. Allocates nothing once `out` has the capacity.
  int OverlapSphere(const glm::vec3& center, float radius, int layerMask, std::vector<Collider*>& out,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  glm::vec3 ClosestPoint(const glm::vec3& position, const Collider& collider);

  // ---- Inspection (tests, benchmarks, debugging) ----
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  int colliderCount() const { return static_cast<int>(colliders_.size()); }
  btDiscreteDynamicsWorld& bullet() { return *world_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class Joint;
  struct Impl;
  // Per-step data of a body in the world, packed so that the step walks
  // memory in order instead of visiting every component.
  struct Slot {
    const Transform* transform;
    Rigidbody* rb;
    btRigidBody* body;
    uint64_t seen;  // transform version after the last sync
    float rest;     // kinematic: game seconds without motion
  };
  struct RayWalk;
  struct Touch;
  struct Pair;
  struct Event;

  // Registration from the components.
  void Register(Collider* c);
  void Unregister(Collider* c);
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  void Register(Joint* j);
  void Unregister(Joint* j);
  void MarkDirty(Collider* c);
  void MarkDirty(Rigidbody* rb);
  void MarkDirty(Joint* j);
  void MarkRefilter(btCollisionObject* o);

  // Applies pending changes; cheap when there are none.
  void Flush();
  void Attach(Collider* c);
  void Detach(Collider* c);
  void BuildBody(Rigidbody* rb);
  void RebuildShape(Rigidbody* rb);
  void ApplyContinuous(Rigidbody* rb);
  void EnterSlots(Rigidbody* rb);
  void LeaveSlots(Rigidbody* rb);
  Slot* SlotOf(Rigidbody* rb);
  void Teleport(Slot& s);
  // Bodies teleported outside a step keep their old bounds in the broadphase
  // until the step updates them; queries test these bodies on their own
  // instead, so a query never changes the broadphase (a run with queries
  // steps exactly as one without).
  void ForgetStaleAabbs();
  void QueueShape(Rigidbody* rb);
  void Retire(std::unique_ptr<btCollisionShape> shape);
  void Settle(btCollisionObject& o);
  void AddToWorld(btCollisionObject* o);
  void RemoveFromWorld(btCollisionObject* o);
  void BuildJoint(Joint* j);
  void DropJoint(Joint* j);
  void PurgePairs(Collider* c);
  // A body whose transform was set by code jumps there.
  void SyncMoved(Rigidbody* rb);
  void SyncToBullet(float dt);
  void WriteBack();
  void CollectContacts();
  void DispatchContacts();
  Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
  bool Admits(const Collider* c, int layerMask, QueryTriggerInteraction triggers) const;
  glm::vec3 ClosestPointRaw(const glm::vec3& position, const Collider& c) const;

  Engine& engine_;
  Settings settings_;
  std::unique_ptr<Impl> impl_;
  btDiscreteDynamicsWorld* world_ = nullptr;
  PhysicsWorld* previous_ = nullptr;
  std::array<int, layers::kCount> matrix_{};  // bit b of row a: a and b collide

  std::vector<Rigidbody*> bodies_;    // registered
  std::vector<Slot> kinematicSlots_;  // bodies in the world by mode;
  std::vector<Slot> dynamicSlots_;    // dynamic ones parents first
  std::vector<Rigidbody*> movers_;    // with a MovePosition/MoveRotation pending
  std::vector<Collider*> colliders_;  // registered
  std::vector<Collider*> statics_;    // static colliders (own collision object)
  std::vector<Collider*> followers_;  // triggers moving with a body (own collision object)
  std::vector<Joint*> joints_;        // registered
  std::vector<Collider*> dirtyColliders_;
  std::vector<Rigidbody*> dirtyBodies_;
  std::vector<Rigidbody*> dirtyShapes_;
  std::vector<Joint*> dirtyJoints_;
  std::vector<btCollisionObject*> refilter_;
  std::vector<std::unique_ptr<btCollisionShape>> retired_;
  std::vector<Collider*> scratchColliders_;  // reused by Register
  std::vector<Rigidbody*> staleAabbs_;
  double bulletStepSeconds_ = 0;
  bool anyDirty_ = false;
  bool orderDirty_ = false;
  bool refilterAll_ = false;

  std::vector<Touch> touches_;
  std::vector<Pair> pairs_, prevPairs_, pairScratch_;
  std::vector<Event> events_;
  std::vector<ContactPoint> contacts_;
};

// Makes the physics components known by name to scene loading (call once
// at start-up).
void RegisterPhysicsComponents();

// Static front over the current world. Without a world, queries find
// nothing and log an error.
class Physics {
 public:
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool ObserveRaycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                             float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapSphere(const glm::vec3& center, float radius, int layerMask, std::vector<Collider*>& out,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static glm::vec3 ClosestPoint(const glm::vec3& position, const Collider& collider);
  static void SyncTransforms();
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace eng
