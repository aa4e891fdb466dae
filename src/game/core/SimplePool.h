#pragma once
// Recycles short-lived copies of object templates (bullets, effects, coins,
// thrown objects, floating texts) instead of creating and destroying them.
// One pool per template, made on first use; a pool grows only when every
// object it made is in use. Every pooled object lives under the storage
// object (the object storage of the main scene sets itself as storage).
#include <deque>
#include <memory>
#include <unordered_map>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class SimplePool {
 public:
  static constexpr int DEFAULT_POOL_SIZE = 3;

  class Pool;

  // Added to every object a pool creates; names the pool it returns to.
  class PoolMember : public eng::Component {
    ENG_COMPONENT(PoolMember)
   public:
    std::shared_ptr<Pool> myPool;
  };

  class Pool : public std::enable_shared_from_this<Pool> {
   public:
    Pool(eng::GameObject* prefab, int initialQty);
    eng::GameObject* Spawn(const glm::vec3& pos, const glm::quat& rot, bool isActive);
    void Despawn(eng::GameObject* obj);
    // Makes copies until the pool has made `count`, queued inactive, so the
    // first spawns in play cost no copy.
    void Fill(int count);
    size_t InactiveCount() const { return inactive.size(); }
    bool IsFor(const eng::GameObject* source) const { return prefab.get() == source; }

   private:
    friend class SimplePool;
    eng::GameObject* Make(const glm::vec3& pos, const glm::quat& rot, eng::Transform* parent);
    int nextId = 1;
    int made = 0;
    uint64_t order = 0;  // creation order among pools
    std::deque<eng::Ref<eng::GameObject>> inactive;
    eng::Ref<eng::GameObject> prefab;
  };

  // Creates the template's pool (queue capacity qty) if it has none.
  static void Init(eng::GameObject* prefab, int qty = DEFAULT_POOL_SIZE);
  // The template's pool, holding at least `count` copies made ahead of play.
  static void Prewarm(eng::GameObject* prefab, int count = DEFAULT_POOL_SIZE);
  // A reused or new copy of the template at pos/rot, active as isActive says.
  // Null (with a warning) for an empty template.
  static eng::GameObject* Spawn(eng::GameObject* prefab, const glm::vec3& pos, const glm::quat& rot,
                                bool isActive = true);
  // The same, keyed by the component's object; returns the copy's component.
  template <class T>
  requires std::is_base_of_v<eng::Component, T>
  static T* Spawn(T* prefab, const glm::vec3& pos, const glm::quat& rot, bool isActive = true) {
    if (!prefab) return static_cast<T*>(Spawn(static_cast<eng::GameObject*>(nullptr), pos, rot, isActive));
    eng::GameObject* g = Spawn(prefab->gameObject(), pos, rot, isActive);
    return g ? g->GetComponent<T>() : nullptr;
  }
  // Returns a pooled object to its pool; destroys an object that did not
  // come from a pool. Despawning an inactive object does not queue it again.
  static void Despawn(eng::GameObject* obj);
  // Destroys every queued object and forgets every pool.
  static void ClearPool();

  // The parent of every pooled object; none keeps them at the scene root.
  static void SetStorage(eng::Transform* storage);
  static eng::Transform* Storage();

  // The template's pool, or null (for tests and debug views).
  static Pool* GetPool(const eng::GameObject* prefab);

 private:
  static std::unordered_map<const eng::GameObject*, std::shared_ptr<Pool>>& Pools();
};

}  // namespace game
