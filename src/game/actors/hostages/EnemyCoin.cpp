/*
 * Holds a pooled coin still until it is dropped, spins it by a fixed angle per physics step, and
 * sends up a text at its first contact with the Ground layer. The flag textSent_, cleared on
 * enable, limits this to one text per use.
 */
#include "game/actors/hostages/EnemyCoin.h"

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "game/actors/hostages/CoinTextUI.h"
#include "game/core/SimplePool.h"

namespace game {

void EnemyCoin::OnEnable() {
  textSent_ = false;
  // A reused coin waits, held, for the next drop.
  if (eng::Rigidbody* rb = CoinRb.get()) {
    // CoinRagdoll::DropCoin turns this off again just before it applies the explosion force.
    rb->SetKinematic(true);
    rb->SetVelocity(glm::vec3(0.f));
    rb->SetAngularVelocity(glm::vec3(0.f));
  }
}

void EnemyCoin::FixedUpdate() {
  transform()->SetLocalEulerAngles(transform()->localEulerAngles() + glm::vec3(0.f, kSpinDegreesPerStep, 0.f));
}

void EnemyCoin::OnCollisionEnter(const eng::Collision& collision) {
  if (!collision.gameObject || collision.gameObject->layer() != eng::layers::Ground) return;
  if (textSent_) return;  // bounces on the ground send no more texts
  textSent_ = true;
  CreatingTextFx();
}

void EnemyCoin::CreatingTextFx() {
  eng::GameObject* prefab = coinTextUIPrefab.get();
  if (!prefab) {
    eng::Log::Warning(eng::Format("Coin {0} has no floating text template", gameObject()->name));
    return;
  }
  eng::GameObject* go = SimplePool::Spawn(prefab, transform()->localPosition(), prefab->transform().localRotation());
  if (!go) return;
  if (CoinTextUI* text = go->GetComponent<CoinTextUI>()) {
    // Read at landing, not on enable, because CoinRagdoll assigns value only after the coin has
    // been spawned.
    if (text->coinTxt) text->coinTxt->text = eng::Format("+{0}", value);
    text->AnimatingForText();
  }
}

}  // namespace game
