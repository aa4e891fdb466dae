#pragma once
// Records handed to game code by the physics world: contacts of a collision
// callback and the result of a ray cast.
#include <glm/glm.hpp>
#include <span>

#include "engine/core/Object.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

enum class ForceMode {
  Force,           // mass * distance / s^2, spread over the next step
  Acceleration,    // distance / s^2, ignores mass, spread over the next step
  Impulse,         // mass * distance / s, at once
  VelocityChange,  // distance / s, ignores mass, at once
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct ContactPoint {
  glm::vec3 point{0.f};  // on the other collider's surface (where an impact effect goes)
  // Points from the other collider towards this one (out of the surface hit).
  glm::vec3 normal{0.f};
  float separation = 0.f;  // negative while the colliders overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What one side of a contact learns about the other. Valid only during the
// callback: it points into the world's per-step buffers.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // its rigid body, or null for a static collider
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  glm::vec3 relativeVelocity{0.f};  // other minus this, at the first contact
  std::span<const ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

// Closest hit of a ray cast. Holds a handle, so a record kept across frames
// reads an empty collider once it is destroyed.
struct RaycastHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
  Ref<Collider> colliderRef;

  Collider* collider() const { return colliderRef.get(); }
  Rigidbody* rigidbody() const;  // the collider's attached rigid body, or null
  Transform* transform() const;  // the collider's transform, or null
  GameObject* gameObject() const;
};

}  // namespace eng
