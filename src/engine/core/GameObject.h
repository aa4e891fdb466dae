#pragma once
// A named node of the scene: tag, layer (0..31), active flag, one Transform
// and any number of components. Objects belong to a scene (or to the template
// store); create them with eng::NewObject / eng::Instantiate, remove them with
// eng::Destroy (end of frame) or eng::DestroyImmediate.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

class GameObject final : public Object {
 public:
  static constexpr const char* kTypeName = "GameObject";
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  int layer() const { return layer_; }
  void SetLayer(int layer);
  // Called when the layer changes (physics moves the body's filter).
  Event<GameObject*>& layerChanged() { return layerChanged_; }
  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  Scene* scene() const { return scene_; }
  bool isTemplate() const;
  bool destroyPending() const { return destroyPending_; }

  // Components.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> c);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  Component* GetComponentByTypeName(std::string_view type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls OnMessage on every active component; true if any handled it.
  bool SendMessage(std::string_view message, const MessageArg& arg = {});

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  void RefreshActive(bool parentActive);

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  size_t sceneIndex_ = 0;  // position in the scene's object list
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true only inside a running scene
  bool destroyPending_ = false;
  Event<GameObject*> layerChanged_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* c : transform_.children()) {
    GameObject* g = c->gameObject();
    if (!includeInactive && !g->activeSelf()) continue;
    if (T* t = g->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeSelf_) return;
  GetComponents<T>(out);
  for (Transform* c : transform_.children()) c->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace eng
