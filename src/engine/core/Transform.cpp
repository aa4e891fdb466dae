/*
 * Derives a transform's world pose on demand from its local position, rotation and scale. Setters
 * change the local values and invalidate the subtree through MarkDirty; the next world read
 * recomputes through the parents and caches matrix and rotation. World setters first convert into
 * the parent's space, so the local values stay the only source. Hierarchy changes keep parent_ in
 * step with the children lists, or with the scene's root list for parentless objects.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

glm::quat EulerDegrees(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  // Z, then X, then Y (applied to the vector in that order).
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
  // Inverse of EulerDegrees (Y * X * Z).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // With R = Y * X * Z, column 2 is (sin y cos x, -sin x, cos y cos x), and the second entries of
  // columns 0 and 1 are cos x sin z and cos x cos z; the three angles are read back from these.
  float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Within about a degree of straight up or down, cos x is near zero and y and z turn about
    // nearly the same axis, so z is set to 0 and y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i)
    if (e[i] < 0) e[i] += 360.f;
  return e;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 f = forward / len;
  glm::vec3 r = glm::cross(up, f);
  // Forward is parallel to up, so another axis stands in: looking along (0,1,0) with the default
  // up gives r = (1,0,0) x (0,1,0) = (0,0,1).
  if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1) == f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

void Transform::MarkDirty() {
  // Already dirty, with no version read since: every transform below is in
  // the same state (a version read marks the ancestors too, a pose read
  // cleans them), so neither this one nor any below needs a visit.
  if (dirty_ && rotDirty_ && !versionSeen_) return;
  dirty_ = true;
  rotDirty_ = true;
  versionSeen_ = false;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

// The walk can stop at the first marked ancestor, because those above it are marked too. Without
// these marks, MarkDirty on a moved ancestor could return early and leave this version unchanged.
void Transform::MarkVersionSeen() const {
  for (const Transform* t = this; t && !t->versionSeen_; t = t->parent_) t->versionSeen_ = true;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPos_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRot_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  localPos_ = p;
  localRot_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return ToEulerDegrees(localRot_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerDegrees(d)); }

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // T * R * S written out: the same values as the three matrix products.
    const glm::mat3 r = glm::mat3_cast(localRot_);
    glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.f), glm::vec4(r[1] * localScale_.y, 0.f),
                    glm::vec4(r[2] * localScale_.z, 0.f), glm::vec4(localPos_, 1.f));
    // The recursion refreshes stale ancestors first. The full matrix product keeps the skew of a
    // rotated child under an uneven parent scale.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }
glm::quat Transform::rotation() const {
  // Cached like the matrix: bones and bodies read it many times a frame.
  if (rotDirty_) {
    // Built from rotations alone, so scale does not leak in; normalising stops rounding error
    // growing down the chain.
    worldRot_ = parent_ ? glm::normalize(parent_->rotation() * localRot_) : localRot_;
    rotDirty_ = false;
  }
  return worldRot_;
}
// Multiplies component by component and ignores rotation between levels, so a rotated child under
// an uneven scale gets only an approximation. Not cached: each call walks to the root.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const glm::vec3& p) {
  // An unrotated parent at (10,0,0) with scale 2 and a target of (14,0,0) give a local position of
  // (2,0,0).
  if (parent_)
    SetLocalPosition(glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(p, 1.f)));
  else
    SetLocalPosition(p);
}
void Transform::SetRotation(const glm::quat& q) {
  if (parent_)
    SetLocalRotation(glm::inverse(parent_->rotation()) * q);
  else
    SetLocalRotation(q);
}
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  // Neither local value depends on this transform's own pose, so both are
  // set before one change goes down the subtree.
  if (parent_) {
    localRot_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    localPos_ = glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(p, 1.f));
  } else {
    localRot_ = glm::normalize(q);
    localPos_ = p;
  }
  MarkDirty();
}
glm::vec3 Transform::eulerAngles() const { return ToEulerDegrees(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerDegrees(d)); }
void Transform::SetForward(const glm::vec3& dir) { SetRotation(LookRotation(dir)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.f));
}
// Multiplying on the right turns about the local axes; RotateAround multiplies on the left to turn
// about a world axis.
void Transform::Rotate(const glm::vec3& e) { SetLocalRotation(localRot_ * EulerDegrees(e)); }
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  glm::vec3 p = position();
  SetPosition(point + q * (p - point));
  SetRotation(q * rotation());
}
void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 d = target - position();
  if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, up));
}

Transform* Transform::GetChild(int i) const {
  return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto& v = parent_->children_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
  }
  if (Scene* s = owner_->scene()) {
    auto& v = s->roots_;
    return static_cast<int>(std::find(v.begin(), v.end(), owner_) - v.begin());
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& v, auto* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it == v.end()) return;
    v.erase(it);
    // The item is already out of the list, so the index counts the others: moving A to 1 in [A, B,
    // C] leaves [B, C], then gives [B, A, C].
    size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(v.size())));
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), item);
  };
  if (parent_)
    move(parent_->children_, this);
  else if (Scene* s = owner_->scene())
    move(s->roots_, owner_);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child with a matching name is taken without backtracking: for "a/b", a second
    // child named a is not searched.
    for (Transform* c : t->children_)
      if (c->owner_->name == part) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  // An empty path never leaves this object, and counts as not found.
  return const_cast<Transform*>(t == this ? nullptr : t);
}

Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->owner_->name == name) return c;
    if (Transform* t = c->FindDeep(name)) return t;
  }
  return nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// A transform counts as its own child, which lets SetParent refuse to make an object its own
// parent.
bool Transform::IsChildOf(const Transform* t) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == t) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  // Taken before any link changes, while the old parent chain still gives the old pose.
  glm::mat4 world = localToWorldMatrix();
  glm::quat worldRot = rotation();
  glm::vec3 worldScale = lossyScale();

  Scene* oldScene = owner_->scene();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  } else if (oldScene) {
    oldScene->RemoveRoot(owner_);
  }
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  Scene* newScene = newParent ? newParent->owner_->scene() : oldScene;
  if (!newParent && oldScene) oldScene->AddRoot(owner_);
  if (newScene && oldScene && newScene != oldScene) {
    if (Engine* e = Engine::TryGet()) e->MoveToScene(owner_, *newScene);
  }

  if (worldPositionStays) {
    glm::mat4 parentInv = newParent ? glm::inverse(newParent->localToWorldMatrix()) : glm::mat4(1.f);
    glm::vec3 p = glm::vec3(parentInv * world[3]);
    localPos_ = p;
    localRot_ = newParent ? glm::normalize(glm::inverse(newParent->rotation()) * worldRot) : worldRot;
    glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.f);
    // Dividing by the magnitude, floored at 1e-6, avoids a division by zero, and the sign is put
    // back after: world 4 under parent -2 gives 4 / 2 * -1 = -2. The 1e-9 makes a zero parent
    // scale count as positive, since sign(0) would turn the result into 0.
    localScale_ = worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps + glm::vec3(1e-9f));
  }
  MarkDirty();
  // Activity follows the new parent.
  if (owner_->scene() && owner_->scene()->running())
    owner_->RefreshActive(newParent ? newParent->owner_->activeInHierarchy() : true);
}

}  // namespace eng
