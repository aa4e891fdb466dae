// Part of the physics world (see PhysicsInternal.h).
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace eng {

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Admits(const Collider* c, int layerMask, QueryTriggerInteraction triggers) const {
  // The layer is read from the game object at query time, so a layer change counts here before any
  // flush. Rays and sphere overlaps both pass through this test.
  if (!LayerMask::Contains(layerMask, c->gameObject()->layer())) return false;
  if (c->isTrigger_) {
    // UseGlobal defers to the world's queriesHitTriggers; with a value other than these two, a
    // trigger is left out.
    bool hit = triggers == QueryTriggerInteraction::Collide ||
               (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    if (!hit) return false;
  }
  return true;
}

namespace {

// Entry distance of a ray into an AABB, or a value > tMax when it misses.
inline float EnterAabb(const btVector3& o, const btVector3& inv, const btVector3& mn, const btVector3& mx, float tMax) {
  // Slab test: [t0, t1] is the stretch of the ray inside the slabs seen so far. With t0 starting
  // at 0, a box around the origin is entered at 0; with t1 starting at tMax, a box beyond the
  // closest hit drops out. For a ray from x = 0 along +x, tMax 10 and a box around it from x = 4
  // to 6, the result is 4.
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
  // `dir` has unit length, so a ray parameter is also a world distance; `inv` is its reciprocal
  // per axis.
  btVector3 from, to, dir, inv;
  float length;  // of the from-to segment
  // Starts at `length` and shrinks. It must stay in step with cb->m_closestHitFraction, which is
  // this distance divided by `length`.
  float best;    // distance of the closest hit so far
  // Borrowed from the world and kept between queries, so its memory is reused; two walks cannot
  // use it at once.
  btNodeStack* stack;

  // Analytic hit of one shape at `pose`; false when the shape is not a box
  // or sphere (the caller asks Bullet).
  bool Analytic(const btCollisionShape* shape, const btTransform& pose, float& t, btVector3& normal) const {
    // True means the shape was dealt with here, not that it was hit: a miss leaves t at -1 and the
    // normal unset.
    const int type = shape->getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return false;
    // The pose has no scale, so the transposed basis is its inverse and d keeps unit length: t
    // needs no conversion back to world distance.
    btVector3 p = pose.invXform(from);
    btVector3 d = pose.getBasis().transpose() * dir;
    t = -1.f;
    if (type == SPHERE_SHAPE_PROXYTYPE) {
      float r = static_cast<const btSphereShape*>(shape)->getRadius();
      // Smaller root of t^2 + 2bt + c = 0. From p = (-5,0,0) along +x with r = 1: b = -5, c = 24,
      // disc = 1, so t = 4 and the local normal is (-1,0,0).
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
      // Parallel to this pair of faces: outside them the ray can't hit, between them the axis sets
      // no limit. This also avoids the division by zero below.
      if (std::abs(d[a]) < 1e-12f) {
        if (p[a] < -h[a] || p[a] > h[a]) return true;
        continue;
      }
      float n = (-h[a] - p[a]) / d[a], f = (h[a] - p[a]) / d[a];
      // The normal faces against the ray: -1 when it enters through the negative face, 1 when the
      // swap shows it comes from the positive side.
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
    // A box wholly behind the origin ends here too: from x = 5 along +x with half extent 1, t0 is
    // -6.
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
      // `best` starts at the ray's length, so an analytic hit exactly at the end doesn't count,
      // and of two equal distances the first one tested stays.
      if (t < 0.f || t >= best || !world->Admits(c, cb->mask, cb->triggers)) return;
      // These change together: the tree walk prunes by `best`, Bullet's test by the fraction. With
      // length 20 and t = 4 the fraction is 0.2.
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
    // Bullet sees a bare shape here, perhaps one child of a compound, so `forced` tells the
    // callback which collider it belongs to.
    btTransform f(btQuaternion::getIdentity(), from), e(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(f, e, const_cast<btCollisionObject*>(o), shape, pose, *cb);
    cb->forced = nullptr;
    // If c did not win, the fraction still belongs to an earlier hit that `best` already reflects.
    if (cb->hit == c) best = std::min(best, cb->m_closestHitFraction * length);
  }

  // `stale`: the object's broadphase bounds are out of date and it is tested
  // apart from the tree walk (see PhysicsWorld::staleAabbs_).
  void Object(const btCollisionObject* o, bool stale = false) {
    if (!HasShape(o)) return;
    if (o->getUserIndex() == bt::kColliderObject) {
      Shape(o, o->getCollisionShape(), o->getWorldTransform(), static_cast<Collider*>(o->getUserPointer()));
      return;
    }
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    // Fresh bodies are tested from the tree and stale ones from staleAabbs_; without this check, a
    // stale body whose old bounds the ray crosses would be tested twice.
    if (rb->aabbStale_ != stale) return;
    if (!rb->compound_) {
      if (Collider* c = SolidOf(rb, o->getCollisionShape(), 0))
        Shape(o, o->getCollisionShape(), o->getWorldTransform(), c);
      return;
    }
    auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (Collider* c = SolidOf(rb, compound->getChildShape(i), static_cast<size_t>(i)))
        Shape(o, compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i), c);
  }

  // The collider of a body's built shape. Until the next flush a collider
  // removed since may still be part of it (an observing query sees the world
  // as built), so the list is matched by shape; such a part finds nothing.
  static Collider* SolidOf(const Rigidbody* rb, const btCollisionShape* shape, size_t i) {
    // The index is a first guess. With solids A, B, C built and A detached since, child 1 is still
    // B but solids_[1] is C, so the search below finds B; child 0 finds nothing and is skipped.
    if (i < rb->solids_.size() && rb->solids_[i]->shape_.get() == shape) return rb->solids_[i];
    for (Collider* c : rb->solids_)
      if (c->shape_.get() == shape) return c;
    return nullptr;
  }

  void Tree(const btDbvtNode* root) {
    if (!root) return;
    stack->resize(0);
    stack->push_back(root);
    while (stack->size() > 0) {
      const btDbvtNode* n = (*stack)[stack->size() - 1];
      stack->pop_back();
      // Tested again on leaving the stack, because `best` may have shrunk since the push: a node
      // entered at 6 is dropped once a hit at 4 is known.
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
  // Brings pending changes into Bullet first; ObserveRaycast alone leaves them queued and sees the
  // world as last built.
  Flush();
  return ObserveRaycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::ObserveRaycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                                  float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  hit = RaycastHit{};
  float len = glm::length(direction);
  // NaN needs its own test, since NaN <= 0 is false. An infinite maxDistance passes and is cut to
  // the world's reach below.
  if (!bt::Finite(origin) || !std::isfinite(len) || len < 1e-9f || std::isnan(maxDistance) || maxDistance <= 0.f)
    return false;
  glm::vec3 dir = direction / len;
  // An unbounded ray ends where it leaves everything in the world.
  btVector3 mn, mx;
  impl_->broadphase.getBroadphaseAabb(mn, mx);
  for (Rigidbody* rb : staleAabbs_) {
    // A body teleported since the step is not inside the tree's bounds yet.
    if (!rb->inWorld_ || !rb->body_ || !HasShape(rb->body_.get())) continue;
    btVector3 bmn, bmx;
    rb->body_->getCollisionShape()->getAabb(rb->body_->getWorldTransform(), bmn, bmx);
    mn.setMin(bmn);
    mx.setMax(bmx);
  }
  glm::vec3 lo = bt::G(mn), hi = bt::G(mx);
  // Per axis, the distance to the farther side of the bounds. From the origin in a world from
  // (-10,0,-10) to (10,5,10) this is (10,5,10), length 15, so reach is 16; the extra 1 keeps the
  // far corner inside the segment.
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
  // The broadphase keeps two trees. Both share `best`, so a hit in the first prunes the second.
  for (btDbvt& set : impl_->broadphase.m_sets) walk.Tree(set.m_root);
  for (Rigidbody* rb : staleAabbs_)
    if (rb->inWorld_ && rb->body_) walk.Object(rb->body_.get(), true);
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
  // Cleared before the checks, so bad input also leaves an empty list.
  out.clear();
  if (!bt::Finite(center) || !std::isfinite(radius) || radius < 0.f) return 0;
  Flush();
  Impl::Overlap walk;
  walk.world = this;
  walk.center = center;
  walk.radius = radius;
  walk.mask = layerMask;
  walk.triggers = triggers;
  walk.out = &out;
  // The box is a coarse filter; Consider then measures the closest point. With radius 1, a closest
  // point at offset (0.9, 0.9, 0) is inside the box but has squared distance 1.62 and is rejected.
  btDbvtVolume box = btDbvtVolume::FromMM(bt::V(center - glm::vec3(radius)), bt::V(center + glm::vec3(radius)));
  for (btDbvt& set : impl_->broadphase.m_sets)
    if (set.m_root) set.collideTVNoStackAlloc(set.m_root, box, impl_->overlapStack, walk);
  for (Rigidbody* rb : staleAabbs_)
    if (rb->inWorld_ && rb->body_) walk.Body(rb, true);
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
  // Triggers and static colliders have an object of their own; a solid part of a body takes its
  // pose from that body.
  if (c.object_) {
    pose = c.object_->getWorldTransform();
  } else if (c.body_ && c.body_->body_) {
    // A compound's child sits at its local pose; a lone collider is the body frame.
    pose = c.body_->body_->getWorldTransform();
    if (c.body_->compound_) pose = pose * bt::FromMatrix(c.localToBody_);
  } else {
    return position;
  }
  // Work in the shape's own frame. r starts as the point itself, so a point inside is returned as
  // it is.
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
      // Being longer than the radius also means l is not zero, so the division holds.
      if (l > rad) r = q * (rad / l);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(shape);
      int up = cap->getUpAxis();
      float hh = cap->getHalfHeight();
      btVector3 axisPoint(0, 0, 0);
      // Nearest point of the core segment, then as for a sphere around it. Half height 1, radius
      // 0.5, up y, q = (3,5,0): axisPoint (0,1,0), d = (3,4,0), l = 5, result (0.3,1.4,0).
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
      // Inside or touching gives the point back. The witness is already in world space, so it
      // skips the pose below.
      if (dist <= 0.f || res.status != btGjkEpaSolver2::sResults::Separated) return position;
      return bt::G(res.witnesses[0]);
    }
  }
  return bt::G(pose(r));
}

bool Physics::ObserveRaycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) {
    Log::Error("Physics: no physics world; the query finds nothing");
    hit = RaycastHit{};
    return false;
  }
  return w->ObserveRaycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

// ---------------------------------------------------------------- RaycastHit

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider();
  if (!c) return nullptr;
  // A collider on a child object reports its body's transform here, while gameObject() still names
  // the collider's own object.
  if (Rigidbody* rb = c->attachedRigidbody()) return rb->transform();
  return c->transform();
}

GameObject* RaycastHit::gameObject() const {
  Collider* c = collider();
  return c ? c->gameObject() : nullptr;
}

}  // namespace eng
