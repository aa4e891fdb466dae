#pragma once
// Static instance of a scene service, found on first use:
//
//   class SoundManager : public game::Singleton<SoundManager> {
//     ENG_COMPONENT(SoundManager)
//    public:
//     static constexpr game::SingletonAttribute kSingleton{"SoundManager", true};
//   };
//   SoundManager::Instance()->Play(...);
//
// Lookup: the instance already resolved; else the first live T in the loaded
// scenes (every other one is destroyed at once); else a copy of the template
// registered in Resources under the declaration's Name. The instance is a
// handle kept by the run (RunServices), so a destroyed service reads empty
// and a new run resolves afresh; SetInstance lets a test put its own object
// in place (null forgets it and the next lookup resolves again).
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "game/core/Resources.h"
#include "game/core/RunServices.h"

namespace game {

namespace detail {
// Out of line so the header does not pull in the log.
void ReportTemplateWithout(std::string_view templateName, std::string_view typeName);
}  // namespace detail

// Declaration of a singleton class: the resource path of its template and
// whether the instance is kept across scene loads.
struct SingletonAttribute {
  std::string_view Name;
  bool IsDontDestroy = false;
};

template <class T>
class Singleton : public eng::Component {
 public:
  static T* Instance() {
    // A destroyed instance reads empty and resolves again, even when a
    // subclass's OnDestroy forgot to call ours.
    Slot* slot = RunSlot();
    if (!slot) return nullptr;
    if (slot->instantiated && slot->instance) return slot->instance.get();
    return Resolve(*slot);
  }
  static void SetInstance(T* value) {
    if (Slot* slot = RunSlot()) {
      slot->instance = value;
      slot->instantiated = value != nullptr;
    }
  }
  static bool Instantiated() {
    Slot* slot = RunSlot();
    return slot && slot->instantiated;
  }

  // True when this object found a duplicate at creation and is removing itself.
  bool isDestroy = false;

 protected:
  // End of the creation step, duplicate or not.
  virtual void OnAwake() {}
  virtual void Init() {}

  void Awake() final {
    isDestroy = false;
    if (eng::Engine* e = eng::Engine::TryGet()) {
      std::vector<T*> found;
      e->FindObjectsOfType(found);
      size_t live = 0;
      for (T* t : found) live += !t->gameObject()->destroyPending();
      if (live > 1) {
        isDestroy = true;
        eng::Destroy(gameObject());
      }
    }
    OnAwake();
  }

  // Subclasses that override this call it.
  void OnDestroy() override {
    if (Slot* slot = RunSlot()) slot->instantiated = false;
  }

 private:
  struct Slot {
    eng::Ref<T> instance;
    bool instantiated = false;
  };
  static Slot* RunSlot() { return RunServices::Find<Slot>(); }

  static constexpr const SingletonAttribute* Declaration() {
    if constexpr (requires { T::kSingleton; })
      return &T::kSingleton;
    else
      return nullptr;
  }

  static T* Resolve(Slot& slot) {
    eng::Engine* e = eng::Engine::TryGet();
    if (!e) return nullptr;
    const SingletonAttribute* decl = Declaration();
    std::vector<T*> found;
    e->FindObjectsOfType(found);
    std::erase_if(found, [](T* t) { return t->gameObject()->destroyPending(); });
    if (!found.empty()) {
      slot.instance = found.front();
      for (size_t i = 1; i < found.size(); ++i) eng::DestroyImmediate(found[i]->gameObject());
      if (decl && decl->IsDontDestroy) eng::DontDestroyOnLoad(found.front()->gameObject());
    } else {
      if (!decl || decl->Name.empty()) return nullptr;
      eng::GameObject* prefab = Resources::Load(decl->Name);
      if (!prefab) return nullptr;
      eng::GameObject* copy = eng::Instantiate(*prefab);
      T* t = copy->GetComponent<T>();
      if (!t) {
        detail::ReportTemplateWithout(decl->Name, T::kTypeName);
        eng::DestroyImmediate(copy);
        return nullptr;
      }
      copy->name = T::kTypeName;
      if (decl->IsDontDestroy) eng::DontDestroyOnLoad(copy);
      slot.instance = t;
    }
    slot.instantiated = true;
    return slot.instance.get();
  }
};

}  // namespace game
