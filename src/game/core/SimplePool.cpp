#include "game/core/SimplePool.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/RunServices.h"

namespace game {
namespace {
// What the pools keep for the run.
struct PoolRun {
  std::unordered_map<const eng::GameObject*, std::shared_ptr<SimplePool::Pool>> pools;
  eng::Ref<eng::Transform> storage;
  uint64_t poolsMade = 0;
};
PoolRun* Run() { return RunServices::Find<PoolRun>(); }
}  // namespace

// Making or finding a pool needs a current engine (its templates live there).
std::unordered_map<const eng::GameObject*, std::shared_ptr<SimplePool::Pool>>& SimplePool::Pools() {
  return Run()->pools;
}

void SimplePool::SetStorage(eng::Transform* storage) {
  if (PoolRun* run = Run()) run->storage = storage;
}
eng::Transform* SimplePool::Storage() {
  PoolRun* run = Run();
  return run ? run->storage.get() : nullptr;
}

SimplePool::Pool::Pool(eng::GameObject* prefabObject, int) : prefab(prefabObject) {
  PoolRun* run = Run();
  order = run ? ++run->poolsMade : 0;
}

eng::GameObject* SimplePool::Pool::Spawn(const glm::vec3& pos, const glm::quat& rot, bool isActive) {
  eng::GameObject* obj = nullptr;
  while (!obj && !inactive.empty()) {
    // Objects destroyed by other code while queued read empty: drop them.
    obj = inactive.front().get();
    inactive.pop_front();
  }
  if (!obj) {
    eng::GameObject* tmpl = prefab.get();
    if (!tmpl) {
      eng::Log::Warning("SimplePool: the template of this pool no longer exists");
      return nullptr;
    }
    obj = Make(pos, rot, SimplePool::Storage());
  }
  obj->transform().SetPositionAndRotation(pos, rot);
  obj->SetActive(isActive);
  return obj;
}

eng::GameObject* SimplePool::Pool::Make(const glm::vec3& pos, const glm::quat& rot, eng::Transform* parent) {
  eng::GameObject* obj = eng::Instantiate(*prefab.get(), pos, rot, parent);
  ++nextId;
  ++made;
  obj->AddComponent<PoolMember>()->myPool = shared_from_this();
  return obj;
}

void SimplePool::Pool::Fill(int count) {
  if (!prefab) return;
  // Each copy wakes once and is put to sleep, so its first-activation work
  // (particle buffers, physics bodies) is done now rather than in play. Only
  // templates with no side effect on enable are pre-warmed.
  while (made < count) {
    eng::GameObject* obj = Make(prefab->transform().position(), prefab->transform().rotation(), SimplePool::Storage());
    obj->SetActive(false);
    inactive.emplace_back(obj);
  }
}

void SimplePool::Pool::Despawn(eng::GameObject* obj) {
  if (obj->activeSelf()) {
    obj->SetActive(false);
    inactive.emplace_back(obj);
  }
}

void SimplePool::Init(eng::GameObject* prefab, int) {
  if (!prefab) return;
  auto& pools = Pools();
  auto it = pools.find(prefab);
  // A pool whose template died (an engine torn down in tests) is replaced even
  // if a new template reuses the address.
  if (it != pools.end() && it->second->IsFor(prefab)) return;
  pools[prefab] = std::make_shared<Pool>(prefab, DEFAULT_POOL_SIZE);
}

void SimplePool::Prewarm(eng::GameObject* prefab, int count) {
  if (!prefab) return;
  Init(prefab, count);
  Pools()[prefab]->Fill(count);
}

eng::GameObject* SimplePool::Spawn(eng::GameObject* prefab, const glm::vec3& pos, const glm::quat& rot, bool isActive) {
  if (!prefab) {
    eng::Log::Warning("SimplePool: cannot spawn an empty template");
    return nullptr;
  }
  Init(prefab, DEFAULT_POOL_SIZE);
  return Pools()[prefab]->Spawn(pos, rot, isActive);
}

void SimplePool::Despawn(eng::GameObject* obj) {
  if (!obj || obj->Killed()) return;
  PoolMember* member = obj->GetComponent<PoolMember>();
  if (!member || !member->myPool) {
    eng::Destroy(obj);
    return;
  }
  member->myPool->Despawn(obj);
  if (eng::Transform* storage = Storage(); storage && obj->transform().parent() != storage)
    obj->transform().SetParent(storage, true);
}

void SimplePool::ClearPool() {
  if (!Run()) return;
  // In the order the pools were made, not the map's: what is destroyed first
  // frees its handle first, and a seeded run must replay identically.
  std::vector<Pool*> pools;
  for (auto& [prefab, pool] : Pools()) pools.push_back(pool.get());
  std::sort(pools.begin(), pools.end(), [](const Pool* a, const Pool* b) { return a->order < b->order; });
  for (Pool* pool : pools) {
    for (auto& ref : pool->inactive)
      if (eng::GameObject* g = ref.get()) eng::Destroy(g);
    pool->inactive.clear();
  }
  Pools().clear();
}

SimplePool::Pool* SimplePool::GetPool(const eng::GameObject* prefab) {
  if (!Run()) return nullptr;
  auto it = Pools().find(prefab);
  return it != Pools().end() && it->second->IsFor(prefab) ? it->second.get() : nullptr;
}

}  // namespace game
