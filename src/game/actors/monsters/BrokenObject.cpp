#include "game/actors/monsters/BrokenObject.h"

#include "engine/anim/Ragdoll.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/core/SimplePool.h"
#include "game/core/Trace.h"

namespace game {

void BrokenObject::Breaking() {
  trace::Emit(trace::Kind::ArmorBroken, {{"armor", gameObject()->name}});
  // A struck plate is a hit on its wearer: its bodies stop riding on the
  // animation, so they move under the shot and the flying fragments.
  if (eng::Ragdoll* wearer = gameObject()->GetComponentInParent<eng::Ragdoll>()) wearer->Release();
  if (brokenPrefab)
    SimplePool::Spawn(brokenPrefab.get(), transform()->position(), transform()->rotation());
  else
    eng::Log::Warning(eng::Str("armour '", gameObject()->name, "' has no broken version"));
  // Reached with or without a shattered version, so the intact piece goes either way. The spawn
  // above must come first, as it reads this transform.
  eng::Destroy(gameObject());
}

void BodyPart::ActiveBreakingArmor() {
  if (!brokenObject) return;
  eng::DebugLog::Log("DestroyBreakingArmor");
  brokenObject->Breaking();
}

void Armor::Awake() {
  rest_.clear();
  for (auto& p : brokenPieceList) {
    eng::Transform* t = p ? &p->transform() : nullptr;
    // An empty slot still gets a placeholder pose, so index i in rest_ stays matched to index i in
    // brokenPieceList.
    rest_.push_back(t ? Rest{t->localPosition(), t->localScale(), t->localRotation()}
                      : Rest{glm::vec3(0.f), glm::vec3(1.f), glm::quat(1.f, 0.f, 0.f, 0.f)});
  }
}

void Armor::OnEnable() {
  throwFrom_ = transform()->localPosition();
  for (size_t i = 0; i < brokenPieceList.size(); ++i) {
    eng::GameObject* piece = brokenPieceList[i].get();
    if (!piece) continue;
    if (i < rest_.size()) {
      // The last use left the fragment shrunk to 0.08 and inactive; pose and scale are put back
      // before it shows again.
      piece->transform().SetLocalPosition(rest_[i].position);
      piece->transform().SetLocalRotation(rest_[i].rotation);
      piece->transform().SetLocalScale(rest_[i].scale);
    }
    piece->SetActive(true);
    StartCoroutine(ShrinkAway(piece, static_cast<float>(eng::Random::Range(1, 3))));
  }
  // Children are enabled after their parent: the pieces' bodies are not in
  // the physics world yet, and a push now would be lost.
  throwPending_ = true;
}

void Armor::Update() {
  if (!throwPending_) return;
  throwPending_ = false;
  for (auto& ref : brokenPieceList) {
    eng::GameObject* piece = ref.get();
    auto* rb = piece ? piece->GetComponent<eng::Rigidbody>() : nullptr;
    if (!rb) continue;
    rb->SetKinematic(false);
    const float lift = eng::Random::Range(1.f, 1.5f);  // drawn first on every compiler
    rb->AddExplosionForce(eng::Random::Range(10.f, 20.f), throwFrom_, 2.f, lift, eng::ForceMode::VelocityChange);
    rb->AddTorque(glm::vec3(30.f, 0.f, 0.f), eng::ForceMode::VelocityChange);
  }
}

eng::Routine Armor::ShrinkAway(eng::GameObject* piece, float delay) {
  // The object may go during the wait, so the reference is tested after it and again when the
  // one-second tween ends.
  eng::Ref<eng::GameObject> ref = piece;
  co_await eng::WaitForSeconds(delay);
  if (!ref) co_return;
  eng::Tween::Scale(&ref->transform(), glm::vec3(0.08f), 1.f).OnComplete([ref] {
    if (ref) ref->SetActive(false);
  });
}

}  // namespace game
