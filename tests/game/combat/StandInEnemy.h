/*
 * Damage enters through TakeDamage, which lowers health and then either hands the kill to the
 * slow-motion view or finishes it in CheckToDie. Zero health and death are separate states: a held
 * monster is not dead until CheckToDie is called from outside. Public flags record what a weapon
 * asked for, so tests can read it.
 */
#pragma once
// A minimal monster for the weapon tests: health 100, a "Neck" multiplier,
// the last-shot hold-back on slow-motion levels, death counted by the level.
#include <string>
#include <vector>

#include "game/actors/BaseEnemy.h"
#include "game/combat/HitTargets.h"
#include "game/combat/LastShot.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"

namespace combattest {

struct Hit {
  float damage;
  std::string name;
};

class StandInEnemy : public game::BaseEnemy {
  ENG_COMPONENT(StandInEnemy)
 public:
  float HeathPoint = 100.f;
  float headShotDamageRatio = 3.f;
  bool IsDieState = false;
  bool isDestroyBody = false;
  bool heldForLastShot = false;
  bool rigidOn = false;
  std::vector<Hit> hits;

  void TakeDamage(float damage, const std::string& name) override {
    if (IsDieState) return;
    // Stores the damage before multiplier and cap, and also records hits that land while the kill
    // is held.
    hits.push_back({damage, name});
    if (HeathPoint <= 0.f) return;
    // A neck hit of 40 becomes 120 here, then the cap below takes off 100.
    if (name == "Neck" && damage < 100.f) damage *= headShotDamageRatio;
    HeathPoint -= std::min(damage, 100.f);
    if (HeathPoint > 0.f) return;
    if (game::CanStartLastShot()) {
      heldForLastShot = true;
      game::StartLastShotView();
      return;
    }
    CheckToDie();
  }
  void SetDestroyBody() override { isDestroyBody = true; }
  void CheckToTorque(const std::string&) override {}
  void CheckToDie() override {
    if (IsDieState) return;
    // Set before the level is touched, so a repeated call cannot lower EnemyAmount twice.
    IsDieState = true;
    game::GameManager* gm = game::GameManager::Instance();
    game::LevelManager* level = gm ? gm->CurrentLevelManager() : nullptr;
    if (!level) return;
    level->EnemyAmount -= 1;
    if (level->EnemyAmount == 0) level->EndGame(game::LevelResult::Win);
  }
  void TurnOnRigid() override { rigidOn = true; }
  float HitHealth() const override { return HeathPoint; }
  bool HitIsDead() const override { return IsDieState; }
  bool HitTakesBulletEffect() const override { return false; }
};

}  // namespace combattest
