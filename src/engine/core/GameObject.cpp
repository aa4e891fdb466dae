/*
 * Keeps an object's active state, its components and its place in a scene in step. SetActive works
 * out the effective flag from the parent's, and RefreshActive carries a change through the
 * components first and then the children, asking the engine to activate or deactivate each
 * component. A scene owns its objects in one flat list and holds roots as extra raw pointers, so
 * Adopt and Release update both lists and the index stored in the object.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace eng {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the object.
  components_.clear();
}

// Compares the address of the owning scene with the engine's template store; false when no engine
// exists.
bool GameObject::isTemplate() const {
  Engine* e = Engine::TryGet();
  return e && scene_ == &e->templateStore();
}

void GameObject::SetLayer(int layer) {
  // Layers outside 0..31 are ignored, not clamped, and setting the current layer again fires no
  // event.
  if (layer < 0 || layer > 31 || layer == layer_) return;
  layer_ = layer;
  layerChanged_.Invoke(this);
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  // Outside a running scene just the object's own flag is stored; RefreshActive reads it when it
  // next runs.
  if (!scene_ || !scene_->running()) return;
  Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyPending_ && scene_ && scene_->running();
  if (now == activeInHierarchy_) {
    // Children may still differ (first activation after a load).
    if (now)
      for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->owner_->RefreshActive(true);
    return;
  }
  // Set before any callback, so components already see the new state and a nested change can be
  // detected below.
  activeInHierarchy_ = now;
  Engine* e = Engine::TryGet();
  // Index loops: callbacks may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (now) {
      if (e) e->ActivateComponent(c);
    } else if (e) {
      e->DeactivateComponent(c);
    }
    // The nested call has already walked the children with the newer state; going on would apply
    // the stale one.
    if (now != activeInHierarchy_) return;  // a callback flipped us back
  }
  for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->owner_->RefreshActive(now);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner must be set before activation, because isActiveAndEnabled and transform() go through
  // it.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (activeInHierarchy_)
    if (Engine* e = Engine::TryGet()) e->ActivateComponent(raw);
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view type) const {
  for (auto& c : components_)
    if (!c->destroyed_ && type == c->TypeName()) return c.get();
  return nullptr;
}

bool GameObject::SendMessage(std::string_view message, const MessageArg& arg) {
  bool handled = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_ || !c->isActiveAndEnabled()) continue;
    // No short circuit: later components still get the message after one has handled it.
    handled |= c->OnMessage(message, arg);
  }
  return handled;
}

Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? &owner_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string empty;
  return owner_ ? owner_->name : empty;
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!owner_ || !owner_->activeInHierarchy()) return;
  Engine* e = Engine::TryGet();
  if (!e) return;
  if (on)
    e->ActivateComponent(this);
  else if (enabledCalled_) {
    // Cleared before OnDisable, so code called from there does not find the flag still set.
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  return Engine::Get().StartRoutine(this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle h) {
  if (Engine* e = Engine::TryGet()) e->StopRoutine(h);
}
void Component::StopAllCoroutines() {
  if (Engine* e = Engine::TryGet()) e->StopRoutinesOf(this);
}

// ---- Scene ----

Scene::~Scene() {
  roots_.clear();
  // Children hold raw parent pointers; free leaves first is not needed since
  // destructors do not walk the hierarchy.
  objects_.clear();
}

GameObject* Scene::FindByName(std::string_view n) const {
  for (auto& o : objects_)
    if (o->name == n) return o.get();
  return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> go, bool asRoot) {
  GameObject* raw = go.get();
  raw->scene_ = this;
  raw->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(go));
  if (asRoot) roots_.push_back(raw);
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
  size_t i = go->sceneIndex_;
  // The index alone proves nothing, since an object of another scene may hold one that is in range
  // here; the pointer must match too.
  if (i >= objects_.size() || objects_[i].get() != go) return nullptr;
  std::unique_ptr<GameObject> out = std::move(objects_[i]);
  // Fills the gap with the last object instead of shifting. Releasing index 1 of 4 moves object 3
  // to index 1, so list order is not kept.
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->sceneIndex_ = i;
  }
  objects_.pop_back();
  RemoveRoot(go);
  go->scene_ = nullptr;
  return out;
}

void Scene::AddRoot(GameObject* go, int index) {
  // With two roots, index 1 inserts between them, while 2 or -1 appends.
  if (index < 0 || index >= static_cast<int>(roots_.size()))
    roots_.push_back(go);
  else
    roots_.insert(roots_.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) { std::erase(roots_, go); }

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
  if (done_)
    fn(*this);
  else
    completed_.push_back(std::move(fn));
}

void AsyncOperation::Complete() {
  done_ = true;
  progress_ = 1.f;
  // Moved to a local list so a callback may call OnCompleted during the loop; done_ is already
  // true, so that new function runs at once.
  auto fns = std::move(completed_);
  completed_.clear();
  for (auto& f : fns) f(*this);
}

}  // namespace eng
