#pragma once
// The bones an animator drives: transforms found by path or name under the
// animated object, each with the local pose it had when first found (its rest
// pose, used where a blend has no value for the bone). Lookups happen when a
// clip or ragdoll is bound, never per frame.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

class Skeleton {
 public:
  struct Bone {
    std::string path;
    Ref<Transform> transform;
    glm::vec3 restPosition{0.f};
    glm::quat restRotation{1.f, 0.f, 0.f, 0.f};
  };

  Skeleton() = default;
  explicit Skeleton(Transform* root) : root_(root) {}

  Transform* root() const { return root_.get(); }
  // Forgets every bone (the root changed or the hierarchy was rebuilt).
  void Reset(Transform* root);

  // Index of the bone at `path` ("Hips/Spine" below the root, or a plain name
  // found anywhere below it); -1 when there is no such transform.
  int Find(std::string_view path);
  // The transform at `path` without adding it as a bone.
  Transform* Resolve(std::string_view path) const;

  int size() const { return static_cast<int>(bones_.size()); }
  const Bone& bone(int i) const { return bones_[static_cast<size_t>(i)]; }
  const std::vector<Bone>& bones() const { return bones_; }
  // Parent bone index of each bone (-1 if its nearest animated ancestor is not
  // a bone), recomputed as bones are added.
  int parentOf(int i) const { return parents_[static_cast<size_t>(i)]; }

 private:
  Ref<Transform> root_;
  std::vector<Bone> bones_;
  std::vector<int> parents_;
};

}  // namespace eng
