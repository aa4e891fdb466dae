#pragma once
// Wiring the main scene may not have yet, laid on by the bot's tests and
// tools so the bot can play the real levels:
//  - the player's weapon, tap area and scope overlay (WirePlayerRigIfMissing);
//  - a component on a monster's root that passes the shots on to a monster
//    that does not answer the weapons' hit-target interface itself
//    (AttachMonsterHitLinks). Each does nothing once the game has its own.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/combat/CameraController.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/PlayerController.h"
#include "game/ui/UiController.h"
#include "game/actors/BaseEnemy.h"
#include "game/combat/HitTargets.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"

namespace botlink {

class MonsterHitLink : public eng::Component, public game::EnemyHitTarget {
  ENG_COMPONENT(MonsterHitLink)
 public:
  eng::Ref<game::BaseEnemy> enemy;

  void TakeDamage(float damage, const std::string& name) override {
    if (enemy) enemy->TakeDamage(damage, name);
  }
  void SetDestroyBody() override {
    if (enemy) enemy->SetDestroyBody();
  }
  void CheckToTorque(const std::string& name) override {
    if (enemy) enemy->CheckToTorque(name);
  }
  void CheckToDie() override {
    if (enemy) enemy->CheckToDie();
  }
  void TurnOnRigid() override {
    if (enemy) enemy->TurnOnRigid();
  }
  float HitHealth() const override { return enemy ? enemy->HeathPoint : 0.f; }
  bool HitIsDead() const override { return !enemy || enemy->IsDieState; }
  bool HitTakesBulletEffect() const override { return enemy && enemy->IsTakeEffectBullet; }
};

// Returns true when a link was needed. The last-shot bullet finds the
// monster only through the interface on the monster itself, so a level
// played through links has its slow-motion ending switched off (the kill
// then lands at once).
inline bool AttachMonsterHitLinks() {
  game::GameManager* gm = game::GameManager::Instance();
  game::LevelManager* lm = gm ? gm->CurrentLevelManager() : nullptr;
  if (!lm) return false;
  bool linked = false;
  for (const eng::Ref<game::BaseEnemy>& ref : lm->EnenmyInLevelList) {
    game::BaseEnemy* e = ref.get();
    if (!e || dynamic_cast<game::EnemyHitTarget*>(e)) continue;
    linked = true;
    if (e->gameObject()->GetComponentInChildren<game::EnemyHitTarget>(true)) continue;
    e->gameObject()->AddComponent<MonsterHitLink>()->enemy = e;
  }
  if (linked) lm->IsSlowMotion = false;
  return linked;
}

inline void WirePlayerRigIfMissing() {
  game::GameManager* gm = game::GameManager::Instance();
  game::PlayerController* pc = gm ? gm->GetPlayerController() : nullptr;
  game::UiController* ui = gm ? gm->GetUiController() : nullptr;
  if (!pc || !ui || !gm->MainCamera()) return;
  if (pc->dataGun.Get(game::GunTypeName::Normal) && pc->ScopeComponent()) return;
  game::BuildPlayerRig(pc, gm->MainCamera()->gameObject(), ui);
}

}  // namespace botlink
