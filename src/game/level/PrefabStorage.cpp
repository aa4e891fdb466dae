/*
 * Holds three scene helpers. PrefabStorage is the one storage of a run: it registers itself on
 * waking, or is searched for on first use, gives the object pool its parent and sets the sky by
 * topic. PresetPositioner saves and restores a transform, and ObjectSpawning drops one random
 * object into the active scene.
 */
#include "game/level/PrefabStorage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSettings.h"
#include "game/core/RunServices.h"
#include "game/core/SimplePool.h"

namespace game {

PrefabStorage* PrefabStorage::Instance() {
  eng::Ref<PrefabStorage>* self = RunInstance<PrefabStorage>();
  if (!self) return nullptr;
  // Later calls end here; the search below runs only while the slot is empty, for instance before
  // Awake.
  if (*self) return self->get();
  eng::Engine* e = eng::Engine::TryGet();
  std::vector<PrefabStorage*> found;
  e->FindObjectsOfType(found, true);
  PrefabStorage* kept = nullptr;
  for (PrefabStorage* s : found) {
    // A storage already on its way out must not fill the slot.
    if (s->gameObject()->destroyPending()) continue;
    if (!kept) {
      kept = s;
      continue;
    }
    eng::Log::Warning("There shouldn't be more than one PrefabStorage!");
    eng::Destroy(s);
  }
  *self = kept;
  return kept;
}

void PrefabStorage::Awake() {
  eng::Ref<PrefabStorage>& self = *RunInstance<PrefabStorage>();
  // A second storage leaves the slot alone. Instance() may have stored this one already, so the
  // pool's parent depends on the comparison, not on who filled the slot.
  if (!self) self = this;
  // Pooled objects collect under the storage, where the lobby sweeps them.
  if (self.get() == this) SimplePool::SetStorage(transform());
}

void PrefabStorage::OnDestroy() {
  // Only the registered storage clears the slot; a destroyed duplicate must not unregister the one
  // kept.
  if (eng::Ref<PrefabStorage>* self = RunInstance<PrefabStorage>(); self && self->get() == this) self->reset();
}

void PrefabStorage::ApplySkybox(SkyboxTopic topic) {
  size_t i = static_cast<size_t>(topic);
  // On failure the previous sky stays.
  if (i >= skyboxes.size() || !skyboxes[i]) {
    eng::Log::Error(eng::Str("No skybox for topic ", static_cast<int>(topic)));
    return;
  }
  eng::RenderSettings::Get().skybox = skyboxes[i];
}

// Reads the preset in the space isLocally names, so the flag must not change between SetPosition
// and this call. Scale is local either way.
void PresetPositioner::ResetPosition() {
  eng::Transform* t = transform();
  if (isLocally) {
    t->SetLocalPosition(presetPosition);
    t->SetLocalRotation(presetRotation);
  } else {
    t->SetPosition(presetPosition);
    t->SetRotation(presetRotation);
  }
  t->SetLocalScale(presetScale);
}

// The reverse of ResetPosition: stores the current placement as the preset.
void PresetPositioner::SetPosition() {
  eng::Transform* t = transform();
  presetPosition = isLocally ? t->localPosition() : t->position();
  presetRotation = isLocally ? t->localRotation() : t->rotation();
  presetScale = t->localScale();
}

void ObjectSpawning::Start() {
  if (generatedObjectArray.empty()) return;
  int count = static_cast<int>(generatedObjectArray.size());
  // The last template is never drawn (kept as designed); a single one is.
  int index = eng::Random::Range(0, count - 1);
  const eng::GameObject* tmpl = generatedObjectArray[static_cast<size_t>(index)].get();
  if (!tmpl) return;
  eng::Engine& e = eng::Engine::Get();
  // The copy takes this object's position but an identity rotation.
  eng::GameObject* copy = e.Instantiate(*tmpl, transform()->position(), glm::quat(1, 0, 0, 0));
  // Created in the active (main) scene so it outlives the level.
  if (e.activeScene() && copy->scene() != e.activeScene()) e.MoveToScene(copy, *e.activeScene());
}

}  // namespace game
