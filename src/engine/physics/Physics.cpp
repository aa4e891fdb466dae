/*
 * Sets up and tears down the physics world, holds its gravity and layer-pair settings, and offers
 * static calls that forward to the current world. A new world makes itself current and remembers
 * the one before, which its destructor restores, so nested worlds have to be destroyed in reverse
 * order. Layer-pair changes are only flagged here and wait until pending changes are applied,
 * while gravity goes to Bullet at once.
 */
#include "engine/physics/Physics.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletAllocator.h"
#include "engine/physics/PhysicsInternal.h"

namespace eng {
namespace {

PhysicsWorld* g_current = nullptr;

}  // namespace

// With an offset of (0, 1, 0) and no rotation, an object at (5, 0, 0) gives a body at (5, 1, 0).
// ObjectPoseOf() is the inverse, so the two must change together.
btTransform BodyPoseFor(const Rigidbody* rb, const btTransform& objectPose) {
  return rb->hasOffset_ ? objectPose * bt::T(rb->offsetPos_, rb->offsetRot_) : objectPose;
}

btTransform ObjectPoseOf(const Rigidbody* rb, const btTransform& bodyPose) {
  return rb->hasOffset_ ? bodyPose * bt::T(rb->offsetPos_, rb->offsetRot_).inverse() : bodyPose;
}

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld(Engine& engine, const Settings& settings)
    : engine_(engine), settings_(settings), impl_(std::make_unique<Impl>(settings)) {
  // Referenced here so the allocator's object file (and its installer) is linked.
  (void)physics::BulletAllocatorInstalled();
  world_ = &impl_->world;
  impl_->filter.world = this;
  world_->getPairCache()->setOverlapFilterCallback(&impl_->filter);
  world_->setGravity(bt::V(settings.gravity));
  world_->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
  // Sleeping and resting bodies keep their bounds; we update what we move.
  world_->setForceUpdateAllAabbs(false);
  // Every pair of layers collides until IgnoreLayerCollision() clears its bits.
  matrix_.fill(kAllLayers);
  // The floor is applied before the cast, since a negative setting would turn into a huge size_t.
  // The default 4096 reserves 4096 touches and 8192 contact points.
  const size_t contacts = static_cast<size_t>(std::max(64, settings.expectedContacts));
  touches_.reserve(contacts);
  contacts_.reserve(contacts * 2);
  retired_.reserve(contacts);
  staleAabbs_.reserve(256);
  scratchColliders_.reserve(64);
  pairs_.reserve(contacts);
  prevPairs_.reserve(contacts);
  pairScratch_.reserve(contacts);
  events_.reserve(contacts * 2);
  impl_->overlapStack.reserve(256);
  impl_->rayStack.reserve(256);
  bodies_.reserve(1024);
  colliders_.reserve(2048);
  statics_.reserve(1024);
  followers_.reserve(256);
  kinematicSlots_.reserve(2048);
  dynamicSlots_.reserve(1024);
  movers_.reserve(256);
  previous_ = g_current;
  g_current = this;
  engine_.AddSystem(this, settings.systemOrder);
}

PhysicsWorld::~PhysicsWorld() {
  // Stops further steps before the lists are taken apart. Joints go first because a Bullet
  // constraint refers to the bodies it joins; each loop relies on Unregister() shortening its
  // list.
  engine_.RemoveSystem(this);
  // Components outlive the world in some tests: cut them loose.
  while (!joints_.empty()) Unregister(joints_.back());
  while (!colliders_.empty()) Unregister(colliders_.back());
  while (!bodies_.empty()) Unregister(bodies_.back());
  if (g_current == this) g_current = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

// ---------------------------------------------------------------- settings

glm::vec3 PhysicsWorld::gravity() const { return bt::G(world_->getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  if (!bt::Finite(g)) {
    Log::Error("Physics: gravity is not finite; ignored");
    return;
  }
  world_->setGravity(bt::V(g));
  // Bullet's world call passes gravity only to bodies that are awake, so sleeping ones get it here
  // and are woken; otherwise they would stay at rest under the old pull.
  for (Rigidbody* rb : bodies_) {
    if (!rb->inWorld_ || rb->isKinematic_ || !rb->useGravity_) continue;
    rb->body_->setGravity(bt::V(g));
    rb->body_->activate(true);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= layers::kCount || b < 0 || b >= layers::kCount) {
    Log::Error(Str("Physics.IgnoreLayerCollision: layers ", a, " and ", b, " must be 0..31"));
    return;
  }
  // Both rows are written to keep the matrix symmetric: ignoring 9 and 14 clears bit 14 of row 9
  // and bit 9 of row 14.
  auto set = [&](int row, int col) {
    if (ignore)
      matrix_[static_cast<size_t>(row)] &= ~(1 << col);
    else
      matrix_[static_cast<size_t>(row)] |= 1 << col;
  };
  set(a, b);
  set(b, a);
  // Bullet asks the overlap filter when a pair is formed, so pairs it already holds have to be
  // filtered again.
  refilterAll_ = true;
  anyDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // An invalid layer counts as not ignored. Reading one row is enough because the matrix is
  // symmetric.
  if (a < 0 || a >= layers::kCount || b < 0 || b >= layers::kCount) return false;
  return (matrix_[static_cast<size_t>(a)] & (1 << b)) == 0;
}

// ---------------------------------------------------------------- front

void RegisterPhysicsComponents() {
  // Only concrete kinds can be listed; a new collider or joint kind needs its own line here to be
  // known by name.
  ComponentRegistry::Register<Rigidbody>();
  ComponentRegistry::Register<BoxCollider>();
  ComponentRegistry::Register<SphereCollider>();
  ComponentRegistry::Register<CapsuleCollider>();
  ComponentRegistry::Register<MeshCollider>();
  ComponentRegistry::Register<CharacterJoint>();
  ComponentRegistry::Register<HingeJoint>();
}

namespace {
PhysicsWorld* FrontWorld() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) Log::Error("Physics: no physics world; the query finds nothing");
  return w;
}
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = FrontWorld();
  if (!w) {
    // Clears whatever an earlier cast left in the caller's record.
    hit = RaycastHit{};
    return false;
  }
  return w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::OverlapSphere(const glm::vec3& center, float radius, int layerMask, std::vector<Collider*>& out,
                           QueryTriggerInteraction triggers) {
  PhysicsWorld* w = FrontWorld();
  if (!w) {
    out.clear();
    return 0;
  }
  return w->OverlapSphere(center, radius, layerMask, out, triggers);
}

glm::vec3 Physics::ClosestPoint(const glm::vec3& position, const Collider& collider) {
  PhysicsWorld* w = FrontWorld();
  // Without a world the answer equals the input, the same as for a point inside the collider.
  return w ? w->ClosestPoint(position, collider) : position;
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = FrontWorld()) w->SyncTransforms();
}

glm::vec3 Physics::gravity() {
  PhysicsWorld* w = FrontWorld();
  return w ? w->gravity() : glm::vec3(0.f);
}

void Physics::SetGravity(const glm::vec3& g) {
  if (PhysicsWorld* w = FrontWorld()) w->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = FrontWorld()) w->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = FrontWorld();
  return w && w->GetIgnoreLayerCollision(a, b);
}
}  // namespace eng
