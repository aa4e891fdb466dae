#include "engine/anim/Skeleton.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {

// Depth-first search by name that does not enter puppets (a ragdoll's bodies
// are named like the bones they follow and must never be taken for them).
Transform* FindBone(const Transform& t, std::string_view name) {
  for (Transform* c : t.children()) {
    const GameObject* g = c->gameObject();
    bool puppet = false;
    for (const auto& comp : g->components())
      if (dynamic_cast<const PoseFollower*>(comp.get())) puppet = true;
    if (puppet) continue;
    if (g->name == name) return c;
    if (Transform* f = FindBone(*c, name)) return f;
  }
  return nullptr;
}

}  // namespace

void Skeleton::Reset(Transform* root) {
  root_ = root;
  bones_.clear();
  parents_.clear();
}

Transform* Skeleton::Resolve(std::string_view path) const {
  Transform* root = root_.get();
  if (!root || path.empty()) return nullptr;
  if (Transform* t = root->Find(path)) return t;
  if (path.find('/') == std::string_view::npos) return FindBone(*root, path);
  return nullptr;
}

int Skeleton::Find(std::string_view path) {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].path == path) return static_cast<int>(i);
  Transform* t = Resolve(path);
  if (!t) return -1;
  // The same transform may be named two ways ("Hips/Spine" and "Spine").
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].transform.get() == t) return static_cast<int>(i);
  bones_.push_back(Bone{std::string(path), Ref<Transform>(t), t->localPosition(), t->localRotation()});
  parents_.assign(bones_.size(), -1);
  for (size_t i = 0; i < bones_.size(); ++i) {
    Transform* bt = bones_[i].transform.get();
    if (!bt) continue;
    for (Transform* p = bt->parent(); p && p != root_.get() && parents_[i] < 0; p = p->parent())
      for (size_t j = 0; j < bones_.size(); ++j)
        if (bones_[j].transform.get() == p) {
          parents_[i] = static_cast<int>(j);
          break;
        }
  }
  return static_cast<int>(bones_.size() - 1);
}

}  // namespace eng
