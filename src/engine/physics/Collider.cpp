/*
 * Stores collider settings and builds Bullet shapes from them at a given scale. Setters save the
 * new value and, while a world holds the collider, mark it dirty there; shape sizes are not
 * checked until BuildShape, which logs an error and returns null for unusable ones. Enabling
 * registers the collider with the current world, and disabling or destroying it unregisters it.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics.h"

namespace eng {
namespace {

bool PositiveFinite(float v) { return std::isfinite(v) && v > 0.f; }

std::string Where(const Collider& c) { return Str(c.TypeName(), " on '", c.name(), "'"); }

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::Collider() = default;

// world_ is left out on purpose of the list: the copy is not registered anywhere until its own
// OnEnable runs.
Collider::Collider(const Collider& o)
    : Component(o), center_(o.center_), isTrigger_(o.isTrigger_), ignoresOwnHierarchy_(o.ignoresOwnHierarchy_) {}

Collider::~Collider() {
  // A collider destroyed while still registered must leave the world, which would otherwise keep a
  // dangling pointer.
  if (world_) world_->Unregister(this);
}

void Collider::SetTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  // Marked dirty without shapeStale_, because the shape itself has not changed.
  if (world_) world_->MarkDirty(this);
}

void Collider::SetIgnoresOwnHierarchy(bool on) {
  if (ignoresOwnHierarchy_ == on) return;
  ignoresOwnHierarchy_ = on;
  // Its pairs are made again under the new rule.
  if (world_) world_->MarkDirty(this);
}

void Collider::SetCenter(const glm::vec3& c) {
  // Checked here because the BuildShape methods never look at the center.
  if (!bt::Finite(c)) {
    Log::Error(Str(Where(*this), ": center is not finite; kept the old one"));
    return;
  }
  center_ = c;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (world_) {
    // Tells a change of shape apart from a mere change of flags, which marks the collider dirty
    // only.
    shapeStale_ = true;
    world_->MarkDirty(this);
  }
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& position) const {
  // Outside a world the point itself comes back, so a caller measures a distance of zero.
  return world_ ? world_->ClosestPoint(position, *this) : position;
}

void Collider::Fields(FieldVisitor& v) {
  v("center", center_);
  v("isTrigger", isTrigger_);
  v("ignoresOwnHierarchy", ignoresOwnHierarchy_);
}

void Collider::OnEnable() {
  // The world has to exist before the collider is enabled, as nothing here tries again later.
  if (PhysicsWorld* w = PhysicsWorld::Current()) {
    w->Register(this);
  } else {
    Log::Error(Str(Where(*this), " was enabled with no physics world; it takes no part in physics"));
  }
}

void Collider::OnDisable() {
  if (world_) world_->Unregister(this);
}

// ---------------------------------------------------------------- shapes

void BoxCollider::SetSize(const glm::vec3& s) {
  size_ = s;
  ShapeChanged();
}

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("size", size_);
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale) const {
  // Bullet takes half extents. The absolute value lets mirrored scales work: size 1 at scale -2
  // gives 1.
  glm::vec3 half = glm::abs(size_ * scale) * 0.5f;
  // The unscaled size is tested too, since the absolute value above would hide a negative one.
  if (!PositiveFinite(size_.x) || !PositiveFinite(size_.y) || !PositiveFinite(size_.z) || !PositiveFinite(half.x) ||
      !PositiveFinite(half.y) || !PositiveFinite(half.z)) {
    Log::Error(Str(Where(*this), ": size (", size_.x, ", ", size_.y, ", ", size_.z,
                   ") times scale must be positive; the collider is left out of physics"));
    return nullptr;
  }
  // Bullet keeps the margin inside the box and shrinks it for thin boxes.
  auto box = std::make_unique<btBoxShape>(bt::V(half));
  return box;
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius_);
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale) const {
  glm::vec3 s = glm::abs(scale);
  // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, -3, 2) gives 1.5.
  // A negative radius stays negative and is refused below.
  float r = radius_ * std::max(s.x, std::max(s.y, s.z));
  if (!PositiveFinite(r)) {
    Log::Error(
        Str(Where(*this), ": radius ", radius_, " times scale must be positive; the collider is left out of physics"));
    return nullptr;
  }
  return std::make_unique<btSphereShape>(r);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(Direction d) {
  direction_ = d;
  ShapeChanged();
}

void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius_);
  v("height", height_);
  v("direction", direction_);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale) const {
  glm::vec3 s = glm::abs(scale);
  // Keeps an out-of-range direction, for instance from loaded fields, from indexing past the
  // vector.
  int axis = std::clamp(static_cast<int>(direction_), 0, 2);
  float along = s[axis];
  // The modulo picks the two other axes; for axis 1 they are 2 and 0.
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float r = radius_ * across;
  float h = height_ * along;
  if (!PositiveFinite(r) || !std::isfinite(h) || h < 0.f) {
    Log::Error(Str(Where(*this), ": radius ", radius_, " and height ", height_,
                   " must be positive; the collider is left out of physics"));
    return nullptr;
  }
  // A capsule shorter than its two caps is a sphere.
  float cylinder = std::max(0.f, h - 2.f * r);
  // Bullet's capsule height leaves out the caps: radius 0.5 and height 2 make a cylinder of 1,
  // while height 0.8 makes 0. Y is Bullet's default capsule axis.
  switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ShapeChanged();
}

void MeshCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("convex", convex);
  v("vertices", vertices_);
  v("triangles", triangles_);
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& scale) const {
  // One triangle takes three indices, and four points are the fewest that can enclose a volume.
  if (triangles_.size() < 3 || vertices_.size() < 4) {
    Log::Error(Str(Where(*this), ": the mesh has ", triangles_.size() / 3, " triangles and ", vertices_.size(),
                   " vertices; the collider is left out of physics"));
    return nullptr;
  }
  if (!convex) Log::Warning(Str(Where(*this), ": only convex mesh colliders are supported; using the hull"));
  auto hull = std::make_unique<btConvexHullShape>();
  size_t used = 0;
  // Starts inside out so that the first point sets both bounds.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  // The hull uses only the vertices, yet one bad index rejects the whole mesh.
  for (int index : triangles_) {
    if (index < 0 || static_cast<size_t>(index) >= vertices_.size()) {
      Log::Error(
          Str(Where(*this), ": triangle index ", index, " is out of range; the collider is left out of physics"));
      return nullptr;
    }
  }
  // Vertices that no triangle uses also shape the hull; non-finite ones are skipped and not
  // counted.
  for (const glm::vec3& p : vertices_) {
    if (!bt::Finite(p)) continue;
    // False puts off the bounds update, which is done once after the loop instead of for every
    // point.
    hull->addPoint(bt::V(p * scale), false);
    lo = glm::min(lo, p * scale);
    hi = glm::max(hi, p * scale);
    ++used;
  }
  glm::vec3 extent = hi - lo;
  // The negated comparisons also catch NaN. A scale of zero on one axis ends up here, since it
  // flattens the mesh.
  if (used < 4 || !(extent.x > 1e-5f) || !(extent.y > 1e-5f) || !(extent.z > 1e-5f)) {
    Log::Error(Str(Where(*this), ": the mesh is flat or degenerate; the collider is left out of physics"));
    return nullptr;
  }
  hull->setMargin(0.01f);
  // Comes after the points and the margin, because the cached bounds include both.
  hull->recalcLocalAabb();
  return hull;
}

}  // namespace eng
