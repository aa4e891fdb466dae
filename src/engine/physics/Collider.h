#pragma once
// Colliders: the shapes the physics world collides and queries.
//
// A collider belongs to the nearest Rigidbody on its object or an ancestor
// (several colliders under one rigid body make a compound body); without one
// it is static. A trigger reports OnTriggerEnter/Stay/Exit instead of
// colliding. Sizes are in the object's local units and scaled by the
// object's world scale when the shape is built (when the collider is
// enabled or changed); later scale changes are not followed.
//
// Bad sizes (zero, negative, not finite) and empty meshes are logged and the
// collider takes no part in physics until it is given a valid shape.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class btCollisionShape;
class btCollisionObject;

namespace eng {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
 public:
  Collider();
  Collider(const Collider& o);
  ~Collider() override;

  // ---- Settings (changes take effect at once) ----
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool on);
  const glm::vec3& center() const { return center_; }  // local offset of the shape
  void SetCenter(const glm::vec3& c);
  // Never paired with the colliders and bodies of its own character: those
  // on the object of its rigid body (its own object when static) and below.
  // For a trigger or static collider whose owner's parts would only bring
  // contacts nobody wants (a hostage's volume around its own ragdoll); such
  // pairs are dropped before Bullet ever measures them.
  bool ignoresOwnHierarchy() const { return ignoresOwnHierarchy_; }
  void SetIgnoresOwnHierarchy(bool on);

  // ---- Queries ----
  // The rigid body this collider moves with, or null when static.
  Rigidbody* attachedRigidbody() const { return body_; }
  // The point on the collider nearest to `position` (world space); the
  // position itself when it is inside. Returns `position` for a collider
  // that is not in the world.
  glm::vec3 ClosestPoint(const glm::vec3& position) const;
  // True while the collider takes part in physics (active, enabled, valid).
  bool inWorld() const { return shape_ != nullptr && world_ != nullptr; }

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Builds the shape for a world scale; null (after logging) on bad input.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const = 0;
  // Call when a shape parameter changed.
  void ShapeChanged();

  glm::vec3 center_{0.f};
  bool isTrigger_ = false;
  bool ignoresOwnHierarchy_ = false;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  // Owned by the physics world while the collider is registered.
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btCollisionShape> shape_;
  // Own collision object when static or a trigger; else part of body_.
  std::unique_ptr<btCollisionObject> object_;
  Rigidbody* body_ = nullptr;
  int childIndex_ = -1;         // index in the body's shape (solid colliders)
  glm::mat4 localToBody_{1.f};  // shape pose relative to the body (unscaled)
  uint64_t seenVersion_ = 0;    // transform version of the last sync (static)
  ListenerId layerListener_ = 0;
  bool dirty_ = false;
  bool shapeStale_ = false;  // parameters changed: rebuild the shape
};

class BoxCollider final : public Collider {
  ENG_COMPONENT(BoxCollider)
 public:
  const glm::vec3& size() const { return size_; }  // full edge lengths
  void SetSize(const glm::vec3& s);
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;

 private:
  glm::vec3 size_{1.f};
};

class SphereCollider final : public Collider {
  ENG_COMPONENT(SphereCollider)
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
  ENG_COMPONENT(CapsuleCollider)
 public:
  enum Direction { X = 0, Y = 1, Z = 2 };
  float radius() const { return radius_; }
  float height() const { return height_; }  // end to end, caps included
  Direction direction() const { return direction_; }
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(Direction d);
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  Direction direction_ = Y;
};

// A convex hull of the mesh's vertices (only convex meshes are supported;
// a mesh marked non-convex is logged and still used as its hull).
class MeshCollider final : public Collider {
  ENG_COMPONENT(MeshCollider)
 public:
  bool convex = true;
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace eng
