#pragma once
// The physics world's own parts, shared by its sources: Physics.cpp (life,
// settings, the static front), PhysicsRegistration.cpp (registration and the
// flush into Bullet), PhysicsStep.cpp (the step and the contact callbacks)
// and PhysicsQueries.cpp (ray casts, overlaps, closest points). Only those
// include it.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics.h"

namespace eng {
namespace physics {

// Bullet's own rest time before a dynamic body may sleep.
inline constexpr float kKinematicSleepSeconds = 2.f;

inline bool HasShape(const btCollisionObject* o) {
  const btCollisionShape* s = o->getCollisionShape();
  return s && s->getShapeType() != EMPTY_SHAPE_PROXYTYPE;
}

inline bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// World pose of a transform without its scale.
inline btTransform PoseOf(const Transform& t) { return bt::T(t.position(), t.rotation()); }

inline int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// Damping per step from a drag in 1/s: Bullet scales velocity by (1-d)^dt.
inline float Damping(float drag) { return std::clamp(1.f - std::exp(-drag), 0.f, 0.999f); }

}  // namespace physics

// The Bullet frame of a body whose object is at `objectPose`.
btTransform BodyPoseFor(const Rigidbody* rb, const btTransform& objectPose);
// The object's pose from the Bullet frame.
btTransform ObjectPoseOf(const Rigidbody* rb, const btTransform& bodyPose);

using physics::Damping;
using physics::Depth;
using physics::HasShape;
using physics::IsTriggerObject;
using physics::kKinematicSleepSeconds;
using physics::PoseOf;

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
    static const Transform* TransformOf(const btCollisionObject* o) {
      if (o->getUserIndex() == bt::kColliderObject)
        return static_cast<const Collider*>(o->getUserPointer())->transform();
      return static_cast<const Rigidbody*>(o->getUserPointer())->transform();
    }
    // `other` is a part of the character that the collider of `self` is
    // told to ignore (Collider::SetIgnoresOwnHierarchy). Runs only when a
    // pair is about to be made, so the walk up the hierarchy is cheap.
    static bool WithinOwnHierarchy(const btCollisionObject* self, const btCollisionObject* other) {
      if (self->getUserIndex() != bt::kColliderObject) return false;
      const auto* c = static_cast<const Collider*>(self->getUserPointer());
      if (!c->ignoresOwnHierarchy()) return false;
      const Rigidbody* rb = c->attachedRigidbody();
      const Transform* owner = rb ? rb->transform() : c->transform();
      for (const Transform* t = TransformOf(other); t; t = t->parent())
        if (t == owner) return true;
      return false;
    }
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
      if (WithinOwnHierarchy(a, b) || WithinOwnHierarchy(b, a)) return false;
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
    // `stale`: the body's broadphase bounds are out of date and it is tested
    // apart from the tree walk (see PhysicsWorld::staleAabbs_).
    void Body(Rigidbody* rb, bool stale) {
      if (rb->aabbStale_ != stale || !HasShape(rb->body_.get())) return;
      for (Collider* c : rb->solids_) Consider(c);
    }
    void Process(const btDbvtNode* leaf) override {
      auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!HasShape(o)) return;
      if (o->getUserIndex() == bt::kColliderObject)
        Consider(static_cast<Collider*>(o->getUserPointer()));
      else
        Body(static_cast<Rigidbody*>(o->getUserPointer()), false);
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
        for (int j = i + 1; j < k; ++j)
          addOverlappingPair(&proxies[static_cast<size_t>(i)], &proxies[static_cast<size_t>(j)]);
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

}  // namespace eng
