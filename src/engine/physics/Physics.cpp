#include "engine/physics/Physics.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletAllocator.h"
#include "engine/physics/BulletMath.h"

namespace eng {
namespace {

PhysicsWorld* g_current = nullptr;

// Bullet's own rest time before a dynamic body may sleep.
constexpr float kKinematicSleepSeconds = 2.f;

bool HasShape(const btCollisionObject* o) {
  const btCollisionShape* s = o->getCollisionShape();
  return s && s->getShapeType() != EMPTY_SHAPE_PROXYTYPE;
}

bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// World pose of a transform without its scale.
btTransform PoseOf(const Transform& t) { return bt::T(t.position(), t.rotation()); }

}  // namespace

// The Bullet frame of a body whose object is at `objectPose`.
btTransform BodyPoseFor(const Rigidbody* rb, const btTransform& objectPose) {
  return rb->hasOffset_ ? objectPose * bt::T(rb->offsetPos_, rb->offsetRot_) : objectPose;
}

// The object's pose from the Bullet frame.
btTransform ObjectPoseOf(const Rigidbody* rb, const btTransform& bodyPose) {
  return rb->hasOffset_ ? bodyPose * bt::T(rb->offsetPos_, rb->offsetRot_).inverse() : bodyPose;
}

namespace {

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// Damping per step from a drag in 1/s: Bullet scales velocity by (1-d)^dt.
float Damping(float drag) { return std::clamp(1.f - std::exp(-drag), 0.f, 0.999f); }

}  // namespace

// Per-step contact of two colliders, oriented so that `a` < `b`.
struct PhysicsWorld::Touch {
  Collider* a;
  Collider* b;
  btVector3 onA, onB;   // the deepest points on each surface
  btVector3 normalOnA;  // from b towards a
  float separation;
  bool asleep;  // neither side is awake
};

// Colliders in contact during one step; touches [first, first+count).
struct PhysicsWorld::Pair {
  Collider* a;
  Collider* b;
  bool trigger;
  bool asleep;  // touching while both sleep: no stay calls, and no exit
  uint32_t first = 0;
  uint32_t count = 0;
  // By creation order, not address or handle slot: callbacks then come in
  // the same order whatever the heap layout or the objects made elsewhere,
  // so a seeded run replays identically.
  bool operator<(const Pair& o) const {
    if (a != o.a) return a->CreationSerial() < o.a->CreationSerial();
    if (b != o.b) return b->CreationSerial() < o.b->CreationSerial();
    return trigger < o.trigger;
  }
  bool Same(const Pair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
};

struct PhysicsWorld::Event {
  enum Kind : uint8_t { Enter, Stay, Exit } kind;
  bool trigger;
  Ref<Collider> a, b;
  uint32_t first;  // contacts for a: [first, first+count); for b: [first+count, first+2*count)
  uint32_t count;
  glm::vec3 velA, velB;
};

struct PhysicsWorld::Impl {
  // Pairs only what can report or respond: the layers must collide, and
  // one side must be dynamic, or a trigger with a rigid body on one side.
  struct Filter final : btOverlapFilterCallback {
    const PhysicsWorld* world;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
      auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
      if (!HasShape(a) || !HasShape(b)) return false;
      int la = a->getUserIndex2(), lb = b->getUserIndex2();
      if ((world->matrix_[static_cast<size_t>(la)] & (1 << lb)) == 0) return false;
      // A trigger that moves with a body never meets that body.
      const Rigidbody* ownerA = a->getUserIndex() == bt::kColliderObject
                                    ? static_cast<const Collider*>(a->getUserPointer())->attachedRigidbody()
                                    : static_cast<const Rigidbody*>(a->getUserPointer());
      const Rigidbody* ownerB = b->getUserIndex() == bt::kColliderObject
                                    ? static_cast<const Collider*>(b->getUserPointer())->attachedRigidbody()
                                    : static_cast<const Rigidbody*>(b->getUserPointer());
      if (ownerA && ownerA == ownerB) return false;
      if (!a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject()) return true;
      if (!IsTriggerObject(a) && !IsTriggerObject(b)) return false;
      return ownerA || ownerB;
    }
  };

  // Tree walk for the sphere overlap, on a stack kept between queries.
  struct Overlap final : btDbvt::ICollide {
    PhysicsWorld* world;
    glm::vec3 center;
    float radius;
    int mask;
    QueryTriggerInteraction triggers;
    std::vector<Collider*>* out;
    void Consider(Collider* c) {
      if (!c || !world->Admits(c, mask, triggers)) return;
      glm::vec3 p = world->ClosestPointRaw(center, *c);
      glm::vec3 d = p - center;
      if (glm::dot(d, d) <= radius * radius) out->push_back(c);
    }
    void Process(const btDbvtNode* leaf) override {
      auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!HasShape(o)) return;
      if (o->getUserIndex() == bt::kColliderObject) {
        Consider(static_cast<Collider*>(o->getUserPointer()));
      } else {
        auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
        for (Collider* c : rb->solids_) Consider(c);
      }
    }
  };

  // Closest hit that passes the mask and trigger tests.
  struct Ray final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* world;
    int mask;
    QueryTriggerInteraction triggers;
    Collider* hit = nullptr;
    Collider* forced = nullptr;  // the collider of the shape being tested, when known
    btVector3 normal;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return HasShape(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = forced ? forced : world->ColliderOf(r.m_collisionObject, child);
      if (!c || !world->Admits(c, mask, triggers) || r.m_hitFraction > m_closestHitFraction)
        return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hit = c;
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  };

  // Bullet's pair cache starts tiny and doubles as pairs appear. Filling it
  // once with throw-away pairs grows it up front, so that a level does not
  // grow it mid-game.
  struct PairCache final : btHashedOverlappingPairCache {
    explicit PairCache(int pairs) {
      std::vector<btBroadphaseProxy> proxies;
      int k = 2;
      while (k * (k - 1) / 2 < pairs) ++k;
      proxies.reserve(static_cast<size_t>(k));
      for (int i = 0; i < k; ++i) {
        proxies.emplace_back(btVector3(0, 0, 0), btVector3(0, 0, 0), nullptr, 1, -1);
        proxies.back().m_uniqueId = i + 1;
      }
      for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) addOverlappingPair(&proxies[static_cast<size_t>(i)], &proxies[static_cast<size_t>(j)]);
      for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j)
          removeOverlappingPair(&proxies[static_cast<size_t>(i)], &proxies[static_cast<size_t>(j)], nullptr);
    }
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  PairCache pairCache;
  btDbvtBroadphase broadphase{&pairCache};
  // Bullet's solver grows its work arrays to the largest step it has seen;
  // sized up front, a busier step later in play does not reach the heap.
  struct Solver final : btSequentialImpulseConstraintSolver {
    explicit Solver(int contacts) {
      m_tmpSolverBodyPool.reserve(1024);
      m_tmpSolverContactConstraintPool.reserve(contacts);
      m_tmpSolverContactFrictionConstraintPool.reserve(contacts * 2);
      m_orderTmpConstraintPool.reserve(contacts);
      m_orderFrictionConstraintPool.reserve(contacts * 2);
      m_tmpSolverNonContactConstraintPool.reserve(2048);
      m_orderNonContactConstraintPool.reserve(2048);
      m_tmpConstraintSizesPool.reserve(512);
    }
  };
  Solver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  Filter filter;
  btNodeStack overlapStack;
  btNodeStack rayStack;

  static btDefaultCollisionConstructionInfo Pools(const Settings& s) {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = std::max(64, s.maxPersistentManifolds);
    info.m_defaultMaxCollisionAlgorithmPoolSize = std::max(64, s.maxCollisionAlgorithms);
    return info;
  }
  explicit Impl(const Settings& s)
      : config(Pools(s)), pairCache(std::max(64, s.maxOverlappingPairs)), solver(std::max(64, s.expectedContacts)) {}
};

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
  matrix_.fill(kAllLayers);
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
  engine_.RemoveSystem(this);
  // Components outlive the world in some tests: cut them loose.
  while (!joints_.empty()) Unregister(joints_.back());
  while (!colliders_.empty()) Unregister(colliders_.back());
  while (!bodies_.empty()) Unregister(bodies_.back());
  if (g_current == this) g_current = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider* c) {
  if (c->world_ == this) return;
  if (c->world_) c->world_->Unregister(c);
  c->world_ = this;
  colliders_.push_back(c);
  c->layerListener_ = c->gameObject()->layerChanged().Add([this, c](GameObject*) {
    if (c->object_) MarkRefilter(c->object_.get());
  });
  MarkDirty(c);
}

void PhysicsWorld::Unregister(Collider* c) {
  if (c->world_ != this) return;
  Detach(c);
  PurgePairs(c);
  if (c->gameObject()) c->gameObject()->layerChanged().Remove(c->layerListener_);
  c->layerListener_ = 0;
  Retire(std::move(c->shape_));
  c->shapeStale_ = false;
  c->world_ = nullptr;
  c->dirty_ = false;
  std::erase(colliders_, c);
  std::erase(dirtyColliders_, c);
}

void PhysicsWorld::Register(Rigidbody* rb) {
  if (rb->world_ == this) return;
  if (rb->world_) rb->world_->Unregister(rb);
  rb->world_ = this;
  // Room for a few colliders now, so a pooled copy woken ahead of play does
  // not grow the list at its first spawn.
  if (rb->solids_.capacity() < 4) rb->solids_.reserve(4);
  bodies_.push_back(rb);
  orderDirty_ = true;
  rb->layerListener_ = rb->gameObject()->layerChanged().Add([this, rb](GameObject* g) {
    if (rb->body_) {
      rb->body_->setUserIndex2(g->layer());
      MarkRefilter(rb->body_.get());
    }
  });
  MarkDirty(rb);
  // Colliders below now belong to this body.
  scratchColliders_.clear();
  rb->gameObject()->GetComponentsInChildren(scratchColliders_);
  for (Collider* c : scratchColliders_)
    if (c->world_ == this) MarkDirty(c);
  // Joints waiting for this body.
  for (Joint* j : joints_)
    if (!j->constraint_ && (j->connectedBody() == rb || j->body() == rb)) MarkDirty(j);
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  if (rb->world_ != this) return;
  if (rb->aabbStale_) {
    std::erase(staleAabbs_, rb);
    rb->aabbStale_ = false;
  }
  while (!rb->joints_.empty()) DropJoint(rb->joints_.back());
  // Its colliders become static or move to a body above.
  std::vector<Collider*>& mine = scratchColliders_;
  mine.assign(rb->solids_.begin(), rb->solids_.end());
  mine.insert(mine.end(), rb->triggers_.begin(), rb->triggers_.end());
  for (Collider* c : mine) {
    Detach(c);
    MarkDirty(c);
  }
  if (rb->body_) {
    if (rb->inWorld_) {
      LeaveSlots(rb);
      world_->removeRigidBody(rb->body_.get());
    }
    std::erase(refilter_, static_cast<btCollisionObject*>(rb->body_.get()));
  }
  // A body enabled again starts from rest.
  rb->velocity_ = rb->angularVelocity_ = glm::vec3(0.f);
  rb->inWorld_ = false;
  rb->body_.reset();
  Retire(std::move(rb->compound_));
  Retire(std::move(rb->empty_));
  rb->solids_.clear();
  rb->triggers_.clear();
  if (rb->gameObject()) rb->gameObject()->layerChanged().Remove(rb->layerListener_);
  rb->layerListener_ = 0;
  rb->world_ = nullptr;
  rb->dirty_ = false;
  rb->hasMove_ = rb->hasMoveRot_ = false;
  std::erase(movers_, rb);
  std::erase(bodies_, rb);
  std::erase(dirtyBodies_, rb);
  std::erase(dirtyShapes_, rb);
  for (Joint* j : joints_)
    if (j->connectedBody() == rb || j->body() == rb) MarkDirty(j);
}

void PhysicsWorld::Register(Joint* j) {
  if (j->world_ == this) return;
  if (j->world_) j->world_->Unregister(j);
  j->world_ = this;
  joints_.push_back(j);
  MarkDirty(j);
}

void PhysicsWorld::Unregister(Joint* j) {
  if (j->world_ != this) return;
  DropJoint(j);
  j->world_ = nullptr;
  j->dirty_ = false;
  std::erase(joints_, j);
  std::erase(dirtyJoints_, j);
}

void PhysicsWorld::MarkDirty(Collider* c) {
  anyDirty_ = true;
  if (!c->dirty_) {
    c->dirty_ = true;
    dirtyColliders_.push_back(c);
  }
}

void PhysicsWorld::MarkDirty(Rigidbody* rb) {
  anyDirty_ = true;
  if (!rb->dirty_) {
    rb->dirty_ = true;
    dirtyBodies_.push_back(rb);
  }
}

void PhysicsWorld::MarkDirty(Joint* j) {
  anyDirty_ = true;
  if (!j->dirty_) {
    j->dirty_ = true;
    dirtyJoints_.push_back(j);
  }
}

void PhysicsWorld::MarkRefilter(btCollisionObject* o) {
  anyDirty_ = true;
  if (std::find(refilter_.begin(), refilter_.end(), o) == refilter_.end()) refilter_.push_back(o);
}

// ---------------------------------------------------------------- flush

void PhysicsWorld::QueueShape(Rigidbody* rb) {
  anyDirty_ = true;
  if (std::find(dirtyShapes_.begin(), dirtyShapes_.end(), rb) == dirtyShapes_.end()) dirtyShapes_.push_back(rb);
}

void PhysicsWorld::Retire(std::unique_ptr<btCollisionShape> shape) {
  // Bullet objects may still point at it until the flush rebuilds them.
  if (shape) retired_.push_back(std::move(shape));
  anyDirty_ = true;
}

// Solid static colliders rest (asleep); static triggers stay awake so that
// resting bodies inside them keep reporting.
void PhysicsWorld::Settle(btCollisionObject& o) {
  // (Bullet also marks kinematic bodies static: they have no mass.)
  if (o.getUserIndex() != bt::kColliderObject || o.isKinematicObject()) return;
  o.forceActivationState(IsTriggerObject(&o) ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::AddToWorld(btCollisionObject* o) {
  if (auto* body = btRigidBody::upcast(o)) world_->addRigidBody(body);
  else world_->addCollisionObject(o);
}

void PhysicsWorld::RemoveFromWorld(btCollisionObject* o) {
  if (auto* body = btRigidBody::upcast(o)) world_->removeRigidBody(body);
  else world_->removeCollisionObject(o);
}

void PhysicsWorld::Flush() {
  if (!anyDirty_) return;
  anyDirty_ = false;
  // Settings of bodies first: colliders look for their body.
  for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
    Rigidbody* rb = dirtyBodies_[i];
    rb->dirty_ = false;
    BuildBody(rb);
  }
  dirtyBodies_.clear();
  for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
    Collider* c = dirtyColliders_[i];
    c->dirty_ = false;
    Attach(c);
  }
  dirtyColliders_.clear();
  for (Rigidbody* rb : dirtyShapes_) RebuildShape(rb);
  dirtyShapes_.clear();
  if (refilterAll_) {
    refilterAll_ = false;
    refilter_.clear();
    for (Rigidbody* rb : bodies_)
      if (rb->inWorld_) refilter_.push_back(rb->body_.get());
    for (Collider* c : statics_) refilter_.push_back(c->object_.get());
    for (Collider* c : followers_) refilter_.push_back(c->object_.get());
  }
  // Re-adding recomputes the pairs under the new layer.
  for (btCollisionObject* o : refilter_) {
    if (o->getBroadphaseHandle() == nullptr) continue;
    RemoveFromWorld(o);
    AddToWorld(o);
    Settle(*o);
  }
  refilter_.clear();
  for (size_t i = 0; i < dirtyJoints_.size(); ++i) {
    Joint* j = dirtyJoints_[i];
    j->dirty_ = false;
    BuildJoint(j);
  }
  dirtyJoints_.clear();
  if (orderDirty_) {
    // Poses are written parents first, so children end where their bodies are.
    orderDirty_ = false;
    for (Slot& s : dynamicSlots_) s.rb->depth_ = Depth(*s.transform);
    // Insertion sort: stable, no scratch buffer, and linear on the nearly
    // sorted list a spawn or two leaves behind.
    for (size_t i = 1; i < dynamicSlots_.size(); ++i) {
      Slot s = dynamicSlots_[i];
      size_t j = i;
      for (; j > 0 && dynamicSlots_[j - 1].rb->depth_ > s.rb->depth_; --j) dynamicSlots_[j] = dynamicSlots_[j - 1];
      dynamicSlots_[j] = s;
    }
    for (size_t i = 0; i < dynamicSlots_.size(); ++i) dynamicSlots_[i].rb->slot_ = static_cast<int>(i);
  }
  retired_.clear();
}

void PhysicsWorld::BuildBody(Rigidbody* rb) {
  Transform& t = *rb->transform();
  if (!rb->body_) {
    rb->empty_ = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, rb->empty_.get());
    rb->body_ = std::make_unique<btRigidBody>(info);
    rb->body_->setUserPointer(rb);
    rb->body_->setUserIndex(bt::kBodyObject);
    rb->body_->setWorldTransform(BodyPoseFor(rb, PoseOf(t)));
    rb->body_->setInterpolationWorldTransform(rb->body_->getWorldTransform());
    rb->body_->setLinearVelocity(bt::V(rb->velocity_));
    rb->body_->setAngularVelocity(bt::V(rb->angularVelocity_));
    rb->seenVersion_ = t.version();
    rb->builtKinematic_ = !rb->isKinematic_;  // forces the mode switch below
    QueueShape(rb);
  }
  btRigidBody& b = *rb->body_;
  b.setUserIndex2(rb->gameObject()->layer());
  if (rb->mass_ <= 0.f || !std::isfinite(rb->mass_)) {
    Log::Error(Str("Rigidbody on '", rb->name(), "': mass ", rb->mass_, " must be positive; using 1"));
    rb->mass_ = 1.f;
  }
  b.setDamping(Damping(rb->drag_), Damping(rb->angularDrag_));
  int k = rb->constraints_;
  b.setLinearFactor(btVector3(k & kFreezePositionX ? 0.f : 1.f, k & kFreezePositionY ? 0.f : 1.f,
                              k & kFreezePositionZ ? 0.f : 1.f));
  b.setAngularFactor(btVector3(k & kFreezeRotationX ? 0.f : 1.f, k & kFreezeRotationY ? 0.f : 1.f,
                               k & kFreezeRotationZ ? 0.f : 1.f));
  ApplyContinuous(rb);
  int flags = b.getFlags();
  b.setFlags(rb->useGravity_ ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
  if (!rb->useGravity_) b.setGravity(btVector3(0, 0, 0));
  else if (!rb->isKinematic_) b.setGravity(world_->getGravity());

  bool modeChanged = rb->builtKinematic_ != rb->isKinematic_;
  if (modeChanged && rb->inWorld_) {
    LeaveSlots(rb);
    world_->removeRigidBody(&b);
    rb->inWorld_ = false;
  }
  if (modeChanged) QueueShape(rb);  // (re-)added with the new mass there
  if (modeChanged) {
    rb->builtKinematic_ = rb->isKinematic_;
    int cf = b.getCollisionFlags();
    b.setCollisionFlags(rb->isKinematic_ ? cf | btCollisionObject::CF_KINEMATIC_OBJECT
                                         : cf & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // A body switched either way starts from rest at its transform.
    b.setWorldTransform(BodyPoseFor(rb, PoseOf(t)));
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.clearForces();
    rb->seenVersion_ = t.version();
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0);
  } else if (!rb->inWorld_) {
    QueueShape(rb);
  } else {
    // Mass and gravity may have changed while in the world.
    btVector3 inertia(0, 0, 0);
    if (!rb->isKinematic_) {
      if (HasShape(&b)) b.getCollisionShape()->calculateLocalInertia(rb->mass_, inertia);
      else inertia.setValue(0.1f * rb->mass_, 0.1f * rb->mass_, 0.1f * rb->mass_);
      b.setMassProps(rb->mass_, inertia);
      b.updateInertiaTensor();
    }
  }
}

void PhysicsWorld::Detach(Collider* c) {
  if (Rigidbody* rb = c->body_) {
    auto it = std::find(rb->solids_.begin(), rb->solids_.end(), c);
    if (it != rb->solids_.end()) {
      rb->solids_.erase(it);
      QueueShape(rb);
    }
    std::erase(rb->triggers_, c);
  }
  c->body_ = nullptr;
  c->childIndex_ = -1;
  if (c->object_) {
    if (c->object_->getBroadphaseHandle()) world_->removeCollisionObject(c->object_.get());
    std::erase(refilter_, c->object_.get());
    c->object_.reset();
    std::erase(statics_, c);
    std::erase(followers_, c);
  }
}

void PhysicsWorld::Attach(Collider* c) {
  Detach(c);
  if (c->shapeStale_) {
    c->shapeStale_ = false;
    Retire(std::move(c->shape_));
  }
  if (!c->isActiveAndEnabled() || !c->gameObject()) return;
  Transform& t = *c->transform();
  if (!c->shape_) {
    c->shape_ = c->BuildShape(t.lossyScale());
    if (!c->shape_) return;  // logged by BuildShape
  }
  Rigidbody* rb = nullptr;
  for (Transform* p = &t; p; p = p->parent()) {
    Rigidbody* r = p->gameObject()->GetComponent<Rigidbody>();
    if (r && r->world_ == this) {
      rb = r;
      break;
    }
  }
  // Shape pose: the collider's world pose, moved by the scaled centre.
  btTransform world(bt::Q(t.rotation()), bt::V(t.TransformPoint(c->center_)));
  c->body_ = rb;
  if (rb && rb == c->GetComponent<Rigidbody>()) {
    // On the body's own object: only the scaled centre, exactly.
    c->localToBody_ = glm::mat4(1.f);
    c->localToBody_[3] = glm::vec4(c->center_ * t.lossyScale(), 1.f);
  } else if (rb) {
    btTransform body = PoseOf(*rb->transform());
    btTransform local = body.inverse() * world;
    glm::mat4 m;
    local.getOpenGLMatrix(&m[0][0]);
    c->localToBody_ = m;
  }
  if (rb && !c->isTrigger_) {
    rb->solids_.push_back(c);
    QueueShape(rb);
    return;
  }
  c->object_ = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c->object_;
  o.setCollisionShape(c->shape_.get());
  o.setUserPointer(c);
  o.setUserIndex(bt::kColliderObject);
  o.setUserIndex2(c->gameObject()->layer());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (rb) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
  if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setWorldTransform(rb ? ObjectPoseOf(rb, rb->body_->getWorldTransform()) * bt::FromMatrix(c->localToBody_) : world);
  o.setInterpolationWorldTransform(o.getWorldTransform());
  c->seenVersion_ = t.version();
  if (rb) {
    rb->triggers_.push_back(c);
    o.forceActivationState(DISABLE_DEACTIVATION);
  }
  world_->addCollisionObject(&o);
  Settle(o);
  (rb ? followers_ : statics_).push_back(c);
}

void PhysicsWorld::RebuildShape(Rigidbody* rb) {
  if (rb->world_ != this || !rb->body_) return;
  btRigidBody& b = *rb->body_;
  if (rb->inWorld_) {
    LeaveSlots(rb);
    world_->removeRigidBody(&b);
    rb->inWorld_ = false;
  }
  btCollisionShape* shape = rb->empty_.get();
  Retire(std::move(rb->compound_));
  // The object's pose stays; the Bullet frame moves with the new offset.
  const btTransform objectPose = ObjectPoseOf(rb, b.getWorldTransform());
  const btTransform objectPrev = ObjectPoseOf(rb, b.getInterpolationWorldTransform());
  const bool hadOffset = rb->hasOffset_;
  const glm::vec3 oldPos = rb->offsetPos_;
  const glm::quat oldRot = rb->offsetRot_;
  rb->hasOffset_ = false;
  if (rb->solids_.size() == 1) {
    Collider* c = rb->solids_[0];
    shape = c->shape_.get();
    c->childIndex_ = 0;
    if (c->localToBody_ != glm::mat4(1.f)) {
      btTransform local = bt::FromMatrix(c->localToBody_);
      rb->hasOffset_ = true;
      rb->offsetPos_ = bt::G(local.getOrigin());
      rb->offsetRot_ = bt::G(local.getRotation());
    }
  } else if (!rb->solids_.empty()) {
    // No dynamic tree: queries on it would allocate, and bodies have few parts.
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(rb->solids_.size()));
    for (size_t i = 0; i < rb->solids_.size(); ++i) {
      Collider* c = rb->solids_[i];
      btTransform local;
      local.setFromOpenGLMatrix(&c->localToBody_[0][0]);
      compound->addChildShape(local, c->shape_.get());
      c->childIndex_ = static_cast<int>(i);
    }
    shape = compound.get();
    rb->compound_ = std::move(compound);
  }
  b.setCollisionShape(shape);
  b.setWorldTransform(BodyPoseFor(rb, objectPose));
  b.setInterpolationWorldTransform(BodyPoseFor(rb, objectPrev));
  // Joints hold frames in the old Bullet frame: make them again.
  if (rb->hasOffset_ != hadOffset || rb->offsetPos_ != oldPos || rb->offsetRot_ != oldRot)
    for (Joint* j : rb->joints_) MarkDirty(j);
  btVector3 inertia(0, 0, 0);
  if (rb->isKinematic_) {
    b.setMassProps(0.f, inertia);
  } else {
    if (HasShape(&b)) shape->calculateLocalInertia(rb->mass_, inertia);
    else inertia.setValue(0.1f * rb->mass_, 0.1f * rb->mass_, 0.1f * rb->mass_);
    b.setMassProps(rb->mass_, inertia);
  }
  b.updateInertiaTensor();
  ApplyContinuous(rb);
  world_->addRigidBody(&b);
  if (!rb->useGravity_) b.setGravity(btVector3(0, 0, 0));
  rb->inWorld_ = true;
  EnterSlots(rb);
  b.activate(true);
  world_->updateSingleAabb(&b);
}

void PhysicsWorld::ApplyContinuous(Rigidbody* rb) {
  btRigidBody& b = *rb->body_;
  float radius = 0.f;
  if (rb->continuous_ && HasShape(&b)) {
    btVector3 centre;
    b.getCollisionShape()->getBoundingSphere(centre, radius);
  }
  // Sweep when a step moves the body more than half its size.
  b.setCcdMotionThreshold(radius * 0.5f);
  b.setCcdSweptSphereRadius(radius * 0.5f);
}

void PhysicsWorld::EnterSlots(Rigidbody* rb) {
  auto& list = rb->isKinematic_ ? kinematicSlots_ : dynamicSlots_;
  rb->slotKinematic_ = rb->isKinematic_;
  rb->slot_ = static_cast<int>(list.size());
  list.push_back({rb->transform(), rb, rb->body_.get(), rb->seenVersion_, 0.f});
  if (!rb->isKinematic_) orderDirty_ = true;
}

void PhysicsWorld::LeaveSlots(Rigidbody* rb) {
  if (rb->slot_ < 0) return;
  auto& list = rb->slotKinematic_ ? kinematicSlots_ : dynamicSlots_;
  const size_t i = static_cast<size_t>(rb->slot_);
  rb->seenVersion_ = list[i].seen;
  if (i + 1 != list.size()) {
    list[i] = list.back();
    list[i].rb->slot_ = static_cast<int>(i);
    if (!rb->slotKinematic_) orderDirty_ = true;
  }
  list.pop_back();
  rb->slot_ = -1;
}

PhysicsWorld::Slot* PhysicsWorld::SlotOf(Rigidbody* rb) {
  if (rb->slot_ < 0) return nullptr;
  return &(rb->slotKinematic_ ? kinematicSlots_ : dynamicSlots_)[static_cast<size_t>(rb->slot_)];
}

void PhysicsWorld::Teleport(Slot& s) {
  btRigidBody& b = *s.body;
  b.setWorldTransform(BodyPoseFor(s.rb, PoseOf(*s.transform)));
  b.setInterpolationWorldTransform(b.getWorldTransform());
  b.activate(true);
  // The next step updates the bounds of every active body; a query before it
  // updates these first. Updating here too cost a second tree update for
  // every bone that follows a walking monster.
  if (!s.rb->aabbStale_) {
    s.rb->aabbStale_ = true;
    staleAabbs_.push_back(s.rb);
  }
}

void PhysicsWorld::RefreshStaleAabbs() {
  for (Rigidbody* rb : staleAabbs_) {
    rb->aabbStale_ = false;
    if (rb->inWorld_ && rb->body_) world_->updateSingleAabb(rb->body_.get());
  }
  staleAabbs_.clear();
}

void PhysicsWorld::ForgetStaleAabbs() {
  for (Rigidbody* rb : staleAabbs_) rb->aabbStale_ = false;
  staleAabbs_.clear();
}

void PhysicsWorld::DropJoint(Joint* j) {
  if (j->constraint_) {
    world_->removeConstraint(j->constraint_.get());
    j->constraint_.reset();
  }
  if (j->builtA_) std::erase(j->builtA_->joints_, j);
  if (j->builtB_) std::erase(j->builtB_->joints_, j);
  j->builtA_ = j->builtB_ = nullptr;
}

void PhysicsWorld::BuildJoint(Joint* j) {
  DropJoint(j);
  if (!j->isActiveAndEnabled()) return;
  Rigidbody* a = j->body();
  Rigidbody* b = j->connectedBody();
  if (!a || a->world_ != this || !a->body_) {
    Log::Warning(Str(j->TypeName(), " on '", j->name(), "' has no rigid body of its own; it does nothing"));
    return;
  }
  if (b == a) {
    Log::Error(Str(j->TypeName(), " on '", j->name(), "' is connected to its own body; it does nothing"));
    return;
  }
  if (j->connectedBody_.RawObject() && (!b || b->world_ != this || !b->body_)) return;  // waits for its partner
  // Frame with X along the axis, at the anchor.
  Transform& t = *j->transform();
  glm::vec3 x = t.TransformDirection(j->axis_);
  glm::vec3 helper = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  glm::vec3 z = glm::normalize(glm::cross(x, helper));
  glm::vec3 y = glm::cross(z, x);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btTransform world(basis, bt::V(t.TransformPoint(j->anchor_)));
  btRigidBody& ba = *a->body_;
  btRigidBody& bb = b ? *b->body_ : btTypedConstraint::getFixedBody();
  btTransform frameA = ba.getWorldTransform().inverse() * world;
  btTransform frameB = b ? bb.getWorldTransform().inverse() * world : world;
  j->constraint_ = j->Build(ba, bb, frameA, frameB);
  if (!j->constraint_) return;
  world_->addConstraint(j->constraint_.get(), !j->enableCollision_);
  j->builtA_ = a;
  a->joints_.push_back(j);
  if (b) {
    j->builtB_ = b;
    b->joints_.push_back(j);
  }
}

// ---------------------------------------------------------------- step

void PhysicsWorld::OnFixedStep(float fixedDeltaTime) { Step(fixedDeltaTime); }

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0.f)) return;
  Flush();
  SyncToBullet(dt);
  ForgetStaleAabbs();  // teleported bodies are active: the step updates their bounds
  const auto start = std::chrono::steady_clock::now();
  world_->stepSimulation(dt, 0, dt);
  bulletStepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  WriteBack();
  CollectContacts();
  DispatchContacts();
}

void PhysicsWorld::SyncTransforms() {
  Flush();
  SyncToBullet(0.f);
}

void PhysicsWorld::SyncMoved(Rigidbody* rb) {
  Slot* s = rb->inWorld_ ? SlotOf(rb) : nullptr;
  if (!s || s->transform->version() == s->seen) return;
  s->seen = s->transform->version();
  s->rest = 0.f;
  Teleport(*s);
}

void PhysicsWorld::SyncToBullet(float dt) {
  // Transforms set by code are teleports.
  for (Slot& s : kinematicSlots_) {
    const uint64_t v = s.transform->version();
    if (v != s.seen) {
      s.seen = v;
      s.rest = 0.f;
      Teleport(s);
    } else if (s.rest <= kKinematicSleepSeconds) {
      // Bullet never puts kinematic bodies to sleep; resting ones would cost
      // a bounds update every step, so we do, as it does dynamic ones.
      s.rest += dt;
      if (s.rest > kKinematicSleepSeconds && s.body->getActivationState() == ACTIVE_TAG)
        s.body->setActivationState(ISLAND_SLEEPING);
    }
  }
  for (Slot& s : dynamicSlots_) {
    const uint64_t v = s.transform->version();
    if (v == s.seen) continue;
    s.seen = v;
    Teleport(s);
  }
  // MovePosition targets are reached over the step: Bullet gives a kinematic
  // body the velocity from its last pose, so it pushes what it meets.
  for (Rigidbody* rb : movers_) {
    Slot* s = rb->inWorld_ ? SlotOf(rb) : nullptr;
    if (!s) continue;
    btRigidBody& b = *s->body;
    btTransform target = ObjectPoseOf(rb, b.getWorldTransform());
    if (rb->hasMove_) target.setOrigin(bt::V(rb->movePos_));
    if (rb->hasMoveRot_) target.setRotation(bt::Q(rb->moveRot_));
    b.setWorldTransform(BodyPoseFor(rb, target));
    if (!rb->isKinematic_) b.setInterpolationWorldTransform(b.getWorldTransform());
    b.activate(true);
    world_->updateSingleAabb(&b);
    s->rest = 0.f;
  }
  for (Collider* c : statics_) {
    Transform& t = *c->transform();
    if (t.version() == c->seenVersion_) continue;
    c->seenVersion_ = t.version();
    btTransform world(bt::Q(t.rotation()), bt::V(t.TransformPoint(c->center_)));
    c->object_->setWorldTransform(world);
    c->object_->setInterpolationWorldTransform(world);
    world_->updateSingleAabb(c->object_.get());
  }
}

void PhysicsWorld::WriteBack() {
  for (Slot& s : dynamicSlots_) {
    if (!s.body->isActive()) continue;
    const btTransform w = ObjectPoseOf(s.rb, s.body->getWorldTransform());
    Transform& t = *s.rb->transform();
    t.SetPositionAndRotation(bt::G(w.getOrigin()), bt::G(w.getRotation()));
    s.seen = t.version();
  }
  for (Rigidbody* rb : movers_) {
    rb->hasMove_ = rb->hasMoveRot_ = false;
    Slot* s = rb->inWorld_ && rb->isKinematic_ ? SlotOf(rb) : nullptr;
    if (!s) continue;
    const btTransform w = ObjectPoseOf(rb, s->body->getWorldTransform());
    Transform& t = *rb->transform();
    t.SetPositionAndRotation(bt::G(w.getOrigin()), bt::G(w.getRotation()));
    s->seen = t.version();
  }
  movers_.clear();
  for (Collider* c : followers_) {
    Rigidbody* rb = c->body_;
    if (!rb || !rb->inWorld_ || !rb->body_->isActive()) continue;
    c->object_->setWorldTransform(ObjectPoseOf(rb, rb->body_->getWorldTransform()) * bt::FromMatrix(c->localToBody_));
    world_->updateSingleAabb(c->object_.get());
  }
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
  if (o->getUserIndex() == bt::kColliderObject) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != bt::kBodyObject) return nullptr;
  auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
  if (rb->solids_.empty()) return nullptr;
  if (!rb->compound_) return rb->solids_[0];
  if (childIndex < 0 || static_cast<size_t>(childIndex) >= rb->solids_.size()) return nullptr;
  return rb->solids_[static_cast<size_t>(childIndex)];
}

void PhysicsWorld::CollectContacts() {
  touches_.clear();
  btDispatcher& d = *world_->getDispatcher();
  const int n = d.getNumManifolds();
  const float offset = settings_.contactOffset;
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const bool asleep = !o0->isActive() && !o1->isActive();
    // A sleeping pair of single shapes only needs to be known, not measured.
    const bool once = asleep && !o0->getCollisionShape()->isCompound() && !o1->getCollisionShape()->isCompound();
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > offset) continue;
      Collider* c0 = ColliderOf(o0, p.m_index0);
      Collider* c1 = ColliderOf(o1, p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Bullet's normal points from body 1 towards body 0.
      if (c0->CreationSerial() < c1->CreationSerial())
        touches_.push_back(
            {c0, c1, p.getPositionWorldOnA(), p.getPositionWorldOnB(), p.m_normalWorldOnB, p.getDistance(), asleep});
      else
        touches_.push_back(
            {c1, c0, p.getPositionWorldOnB(), p.getPositionWorldOnA(), -p.m_normalWorldOnB, p.getDistance(), asleep});
      if (once) break;
    }
  }
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
    return x.a != y.a ? x.a->CreationSerial() < y.a->CreationSerial() : x.b->CreationSerial() < y.b->CreationSerial();
  });
  prevPairs_.swap(pairs_);
  pairs_.clear();
  for (uint32_t i = 0; i < touches_.size();) {
    uint32_t j = i;
    while (j < touches_.size() && touches_[j].a == touches_[i].a && touches_[j].b == touches_[i].b) ++j;
    Pair p{touches_[i].a, touches_[i].b, touches_[i].a->isTrigger_ || touches_[i].b->isTrigger_, touches_[i].asleep,
           i, j - i};
    pairs_.push_back(p);
    i = j;
  }
  // Touches are sorted by (a, b); a pair's trigger flag follows from them.
  std::sort(pairs_.begin(), pairs_.end());
}

void PhysicsWorld::PurgePairs(Collider* c) {
  auto gone = [c](const Pair& p) { return p.a == c || p.b == c; };
  std::erase_if(pairs_, gone);
  std::erase_if(prevPairs_, gone);
}

void PhysicsWorld::DispatchContacts() {
  events_.clear();
  contacts_.clear();
  auto velocityOf = [](const Collider* c) {
    Rigidbody* rb = c->attachedRigidbody();
    return rb && rb->body_ ? bt::G(rb->body_->getLinearVelocity()) : glm::vec3(0.f);
  };
  auto addEvent = [&](Event::Kind kind, const Pair& p, bool withContacts) {
    Event e{kind, p.trigger, Ref<Collider>(p.a), Ref<Collider>(p.b), static_cast<uint32_t>(contacts_.size()), 0,
            velocityOf(p.a), velocityOf(p.b)};
    if (withContacts && !p.trigger) {
      e.count = p.count;
      for (uint32_t i = 0; i < p.count; ++i) {
        const Touch& t = touches_[p.first + i];
        contacts_.push_back({bt::G(t.onB), bt::G(t.normalOnA), t.separation, p.a, p.b});
      }
      for (uint32_t i = 0; i < p.count; ++i) {
        const Touch& t = touches_[p.first + i];
        contacts_.push_back({bt::G(t.onA), -bt::G(t.normalOnA), t.separation, p.b, p.a});
      }
    }
    events_.push_back(e);
  };
  // Both lists are sorted: walk them together.
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < prevPairs_.size()) {
    if (j >= prevPairs_.size() || (i < pairs_.size() && pairs_[i] < prevPairs_[j])) {
      addEvent(Event::Enter, pairs_[i++], true);
    } else if (i >= pairs_.size() || prevPairs_[j] < pairs_[i]) {
      addEvent(Event::Exit, prevPairs_[j++], false);
    } else {
      if (!pairs_[i].asleep) addEvent(Event::Stay, pairs_[i], true);
      ++i;
      ++j;
    }
  }

  // Callbacks may enable, disable or destroy anything: each side is looked
  // up through its handle right before it is called.
  auto deliver = [](GameObject* g, const Event& e, Collider& other, const Collision* col) {
    if (!g || !g->activeInHierarchy()) return;
    const auto& comps = g->components();
    for (size_t k = 0; k < comps.size(); ++k) {
      Component* c = comps[k].get();
      if (c->Killed() || !g->activeInHierarchy()) continue;
      if (e.trigger) {
        if (e.kind == Event::Enter) c->OnTriggerEnter(other);
        else if (e.kind == Event::Stay) c->OnTriggerStay(other);
        else c->OnTriggerExit(other);
      } else {
        if (e.kind == Event::Enter) c->OnCollisionEnter(*col);
        else if (e.kind == Event::Stay) c->OnCollisionStay(*col);
        else c->OnCollisionExit(*col);
      }
    }
  };
  for (size_t k = 0; k < events_.size(); ++k) {
    const Event& e = events_[k];
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? e.a.get() : e.b.get();
      Collider* other = side == 0 ? e.b.get() : e.a.get();
      if (!self || !other) break;
      Collision col;
      col.collider = other;
      col.rigidbody = other->attachedRigidbody();
      col.gameObject = other->gameObject();
      col.transform = other->transform();
      col.relativeVelocity = side == 0 ? e.velB - e.velA : e.velA - e.velB;
      if (e.count) col.contacts = std::span<const ContactPoint>(contacts_.data() + e.first + side * e.count, e.count);
      GameObject* g = self->gameObject();
      deliver(g, e, *other, &col);
      Rigidbody* rb = self->attachedRigidbody();
      if (rb && rb->gameObject() != g && (side == 0 ? e.a.get() : e.b.get()))
        deliver(rb->gameObject(), e, *other, &col);
    }
  }
}

// ---------------------------------------------------------------- settings

glm::vec3 PhysicsWorld::gravity() const { return bt::G(world_->getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  if (!bt::Finite(g)) {
    Log::Error("Physics: gravity is not finite; ignored");
    return;
  }
  world_->setGravity(bt::V(g));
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
  auto set = [&](int row, int col) {
    if (ignore) matrix_[static_cast<size_t>(row)] &= ~(1 << col);
    else matrix_[static_cast<size_t>(row)] |= 1 << col;
  };
  set(a, b);
  set(b, a);
  refilterAll_ = true;
  anyDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= layers::kCount || b < 0 || b >= layers::kCount) return false;
  return (matrix_[static_cast<size_t>(a)] & (1 << b)) == 0;
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Admits(const Collider* c, int layerMask, QueryTriggerInteraction triggers) const {
  if (!LayerMask::Contains(layerMask, c->gameObject()->layer())) return false;
  if (c->isTrigger_) {
    bool hit = triggers == QueryTriggerInteraction::Collide ||
               (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    if (!hit) return false;
  }
  return true;
}

namespace {

// Entry distance of a ray into an AABB, or a value > tMax when it misses.
inline float EnterAabb(const btVector3& o, const btVector3& inv, const btVector3& mn, const btVector3& mx, float tMax) {
  float t0 = 0.f, t1 = tMax;
  for (int a = 0; a < 3; ++a) {
    float n = (mn[a] - o[a]) * inv[a];
    float f = (mx[a] - o[a]) * inv[a];
    if (n > f) std::swap(n, f);
    // NaN from 0 * inf (ray in the slab's plane) keeps the bounds.
    if (n > t0) t0 = n;
    if (f < t1) t1 = f;
    if (t0 > t1) return tMax + 1.f;
  }
  return t0;
}

}  // namespace

// Walks the broadphase trees front to back, pruning by the closest hit so
// far; boxes and spheres are hit analytically, other shapes by Bullet.
struct PhysicsWorld::RayWalk {
  PhysicsWorld* world;
  Impl::Ray* cb;
  btVector3 from, to, dir, inv;
  float length;     // of the from-to segment
  float best;       // distance of the closest hit so far
  btNodeStack* stack;

  // Analytic hit of one shape at `pose`; false when the shape is not a box
  // or sphere (the caller asks Bullet).
  bool Analytic(const btCollisionShape* shape, const btTransform& pose, float& t, btVector3& normal) const {
    const int type = shape->getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return false;
    btVector3 p = pose.invXform(from);
    btVector3 d = pose.getBasis().transpose() * dir;
    t = -1.f;
    if (type == SPHERE_SHAPE_PROXYTYPE) {
      float r = static_cast<const btSphereShape*>(shape)->getRadius();
      float b = p.dot(d), c = p.length2() - r * r;
      float disc = b * b - c;
      if (c < 0.f || b > 0.f || disc < 0.f) return true;  // inside, pointing away, or a miss
      t = -b - std::sqrt(disc);
      normal = pose.getBasis() * ((p + d * t) / r);
      return true;
    }
    btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    float t0 = -SIMD_INFINITY, t1 = SIMD_INFINITY;
    int axis = -1;
    float sign = 0.f;
    for (int a = 0; a < 3; ++a) {
      if (std::abs(d[a]) < 1e-12f) {
        if (p[a] < -h[a] || p[a] > h[a]) return true;
        continue;
      }
      float n = (-h[a] - p[a]) / d[a], f = (h[a] - p[a]) / d[a];
      float s = -1.f;
      if (n > f) {
        std::swap(n, f);
        s = 1.f;
      }
      if (n > t0) {
        t0 = n;
        axis = a;
        sign = s;
      }
      t1 = std::min(t1, f);
      if (t0 > t1) return true;
    }
    if (axis < 0 || t0 < 0.f) return true;  // starts inside: not a hit
    t = t0;
    btVector3 local(0, 0, 0);
    local[axis] = sign;
    normal = pose.getBasis() * local;
    return true;
  }

  void Shape(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& pose, Collider* c) {
    float t;
    btVector3 n;
    if (Analytic(shape, pose, t, n)) {
      if (t < 0.f || t >= best || !world->Admits(c, cb->mask, cb->triggers)) return;
      best = t;
      cb->hit = c;
      cb->normal = n;
      cb->m_collisionObject = o;
      cb->m_closestHitFraction = t / length;
      return;
    }
    if (!world->Admits(c, cb->mask, cb->triggers)) return;
    // Bullet reports through the callback, which keeps the closest.
    cb->forced = c;
    btTransform f(btQuaternion::getIdentity(), from), e(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(f, e, const_cast<btCollisionObject*>(o), shape, pose, *cb);
    cb->forced = nullptr;
    if (cb->hit == c) best = std::min(best, cb->m_closestHitFraction * length);
  }

  void Object(const btCollisionObject* o) {
    if (!HasShape(o)) return;
    if (o->getUserIndex() == bt::kColliderObject) {
      Shape(o, o->getCollisionShape(), o->getWorldTransform(), static_cast<Collider*>(o->getUserPointer()));
      return;
    }
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    if (!rb->compound_) {
      Shape(o, o->getCollisionShape(), o->getWorldTransform(), rb->solids_[0]);
      return;
    }
    auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      Shape(o, compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i),
            rb->solids_[static_cast<size_t>(i)]);
  }

  void Tree(const btDbvtNode* root) {
    if (!root) return;
    stack->resize(0);
    stack->push_back(root);
    while (stack->size() > 0) {
      const btDbvtNode* n = (*stack)[stack->size() - 1];
      stack->pop_back();
      if (EnterAabb(from, inv, n->volume.Mins(), n->volume.Maxs(), best) > best) continue;
      if (n->isleaf()) {
        Object(static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(n->data)->m_clientObject));
        continue;
      }
      // Nearer child on top, so it is opened first and prunes the other.
      float e0 = EnterAabb(from, inv, n->childs[0]->volume.Mins(), n->childs[0]->volume.Maxs(), best);
      float e1 = EnterAabb(from, inv, n->childs[1]->volume.Mins(), n->childs[1]->volume.Maxs(), best);
      const btDbvtNode* nearNode = e0 <= e1 ? n->childs[0] : n->childs[1];
      const btDbvtNode* farNode = e0 <= e1 ? n->childs[1] : n->childs[0];
      float eNear = std::min(e0, e1), eFar = std::max(e0, e1);
      if (eFar <= best) stack->push_back(farNode);
      if (eNear <= best) stack->push_back(nearNode);
    }
  }
};

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
  hit = RaycastHit{};
  float len = glm::length(direction);
  if (!bt::Finite(origin) || !std::isfinite(len) || len < 1e-9f || std::isnan(maxDistance) || maxDistance <= 0.f)
    return false;
  Flush();
  RefreshStaleAabbs();
  glm::vec3 dir = direction / len;
  // An unbounded ray ends where it leaves everything in the world.
  btVector3 mn, mx;
  impl_->broadphase.getBroadphaseAabb(mn, mx);
  glm::vec3 lo = bt::G(mn), hi = bt::G(mx);
  glm::vec3 far = glm::max(glm::abs(lo - origin), glm::abs(hi - origin));
  float reach = glm::length(far) + 1.f;
  float length = std::min(maxDistance, reach);
  if (!std::isfinite(length)) return false;
  Impl::Ray cb;
  cb.world = this;
  cb.mask = layerMask;
  cb.triggers = triggers;
  RayWalk walk;
  walk.world = this;
  walk.cb = &cb;
  walk.from = bt::V(origin);
  walk.dir = bt::V(dir);
  walk.to = bt::V(origin + dir * length);
  walk.inv = btVector3(dir.x != 0.f ? 1.f / dir.x : SIMD_INFINITY, dir.y != 0.f ? 1.f / dir.y : SIMD_INFINITY,
                       dir.z != 0.f ? 1.f / dir.z : SIMD_INFINITY);
  walk.length = length;
  walk.best = length;
  walk.stack = &impl_->rayStack;
  for (btDbvt& set : impl_->broadphase.m_sets) walk.Tree(set.m_root);
  if (!cb.hit) return false;
  hit.distance = walk.best;
  hit.point = origin + dir * hit.distance;
  glm::vec3 n = bt::G(cb.normal);
  float nl = glm::length(n);
  hit.normal = nl > 1e-9f ? n / nl : -dir;
  hit.colliderRef = cb.hit;
  return true;
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, int layerMask, std::vector<Collider*>& out,
                                QueryTriggerInteraction triggers) {
  out.clear();
  if (!bt::Finite(center) || !std::isfinite(radius) || radius < 0.f) return 0;
  Flush();
  RefreshStaleAabbs();
  Impl::Overlap walk;
  walk.world = this;
  walk.center = center;
  walk.radius = radius;
  walk.mask = layerMask;
  walk.triggers = triggers;
  walk.out = &out;
  btDbvtVolume box = btDbvtVolume::FromMM(bt::V(center - glm::vec3(radius)), bt::V(center + glm::vec3(radius)));
  for (btDbvt& set : impl_->broadphase.m_sets)
    if (set.m_root) set.collideTVNoStackAlloc(set.m_root, box, impl_->overlapStack, walk);
  return static_cast<int>(out.size());
}

glm::vec3 PhysicsWorld::ClosestPoint(const glm::vec3& position, const Collider& collider) {
  Flush();
  return ClosestPointRaw(position, collider);
}

glm::vec3 PhysicsWorld::ClosestPointRaw(const glm::vec3& position, const Collider& c) const {
  const btCollisionShape* shape = c.shape_.get();
  if (!shape || c.world_ != this) return position;
  btTransform pose;
  if (c.object_) {
    pose = c.object_->getWorldTransform();
  } else if (c.body_ && c.body_->body_) {
    // A compound's child sits at its local pose; a lone collider is the body frame.
    pose = c.body_->body_->getWorldTransform();
    if (c.body_->compound_) pose = pose * bt::FromMatrix(c.localToBody_);
  } else {
    return position;
  }
  btVector3 q = pose.invXform(bt::V(position));
  btVector3 r = q;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      r.setValue(std::clamp(q.x(), -h.x(), h.x()), std::clamp(q.y(), -h.y(), h.y()), std::clamp(q.z(), -h.z(), h.z()));
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float rad = static_cast<const btSphereShape*>(shape)->getRadius();
      float l = q.length();
      if (l > rad) r = q * (rad / l);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(shape);
      int up = cap->getUpAxis();
      float hh = cap->getHalfHeight();
      btVector3 axisPoint(0, 0, 0);
      axisPoint[up] = std::clamp(q[up], -hh, hh);
      btVector3 d = q - axisPoint;
      float l = d.length();
      float rad = cap->getRadius();
      if (l > rad) r = axisPoint + d * (rad / l);
      break;
    }
    default: {
      if (!shape->isConvex()) return position;
      btGjkEpaSolver2::sResults res;
      btScalar dist =
          btGjkEpaSolver2::SignedDistance(bt::V(position), 0.f, static_cast<const btConvexShape*>(shape), pose, res);
      if (dist <= 0.f || res.status != btGjkEpaSolver2::sResults::Separated) return position;
      return bt::G(res.witnesses[0]);
    }
  }
  return bt::G(pose(r));
}

// ---------------------------------------------------------------- RaycastHit

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider();
  if (!c) return nullptr;
  if (Rigidbody* rb = c->attachedRigidbody()) return rb->transform();
  return c->transform();
}

GameObject* RaycastHit::gameObject() const {
  Collider* c = collider();
  return c ? c->gameObject() : nullptr;
}

// ---------------------------------------------------------------- front

void RegisterPhysicsComponents() {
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
