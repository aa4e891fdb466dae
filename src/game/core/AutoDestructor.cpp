/*
 * Runs one delayed removal per enable, holding its handle in pending_ so that disabling can stop
 * it.
 */
#include "game/core/AutoDestructor.h"

#include "engine/core/Engine.h"
#include "game/core/SimplePool.h"

namespace game {

void AutoDestructor::OnEnable() { pending_ = StartCoroutine(RemoveLater()); }

void AutoDestructor::OnDisable() {
  StopCoroutine(pending_);
  pending_ = {};
}

eng::Routine AutoDestructor::RemoveLater() {
  co_await eng::WaitForSeconds(timeDestroy);
  // Cleared first because Remove may deactivate the object, and OnDisable would then stop the
  // routine that is still running.
  pending_ = {};
  Remove();
}

void AutoDestructor::Remove() {
  eng::GameObject* go = gameObject();
  if (!go) return;
  if (isPutToPool) {
    SimplePool::Despawn(go);
    return;
  }
  switch (typeDestroy) {
    case TypeDestroy::PutToPool: SimplePool::Despawn(go); break;
    case TypeDestroy::Disable: go->SetActive(false); break;
    case TypeDestroy::Destroy: eng::Destroy(go); break;
  }
}

}  // namespace game
