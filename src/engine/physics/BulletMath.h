#pragma once
// Conversions between GLM and Bullet types (private to the physics module).
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng::bt {

inline btVector3 V(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 G(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion Q(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat G(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform T(const glm::vec3& p, const glm::quat& q) { return btTransform(Q(q), V(p)); }

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Kinds of collision object, kept in the object's user index.
inline constexpr int kBodyObject = 1;      // a Rigidbody's body; user pointer: Rigidbody*
inline constexpr int kColliderObject = 2;  // a static or trigger collider; user pointer: Collider*

// The collider local to the body's object, as Bullet's transform.
inline btTransform FromMatrix(const glm::mat4& m) {
  btTransform t;
  t.setFromOpenGLMatrix(&m[0][0]);
  return t;
}

}  // namespace eng::bt
