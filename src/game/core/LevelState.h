#pragma once
// The level being played, as the monsters, hostages and weapons see it. The
// level controller (LevelManager) implements it over its own fields; the
// actors and weapons sit below the level folder and reach it only here.
#include <cstddef>

#include "game/core/Enums.h"

namespace game {

class BaseHostage;
class EnemyHitTarget;

class LevelState {
 public:
  virtual ~LevelState() = default;

  // ---- Counters (the level's EnemyAmount, HostageAmount, HostageDeathLimit) ----
  virtual int EnemiesLeft() const = 0;
  virtual void SetEnemiesLeft(int amount) = 0;
  virtual int HostagesLeft() const = 0;
  virtual void SetHostagesLeft(int amount) = 0;
  // The level is lost when the living hostages fall to this.
  virtual int HostageLossLimit() const = 0;

  // ---- The monsters placed in the level (its EnenmyInLevelList) ----
  virtual size_t EnemyCount() const = 0;
  // Null for an index past the list or a destroyed monster.
  virtual EnemyHitTarget* EnemyAt(size_t index) const = 0;

  // 1-based place of `hostage` in the level's hostage list; 0 when not listed.
  virtual int HostageNumber(const BaseHostage* hostage) const = 0;

  // ---- Weapons ----
  // Damage of one rifle bullet in this level (health points).
  virtual int RifleDamage() const = 0;
  // The last kill plays in slow motion (IsSlowMotion).
  virtual bool SlowMotionLevel() const = 0;
  // The last-shot sequence is running (IsLastShot).
  virtual bool LastShotRunning() const = 0;
  virtual void SetLastShotRunning(bool running) = 0;

  // ---- Outcome ----
  // Turns the first terminal event of an attempt into the level's result.
  virtual void EndGame(LevelResult levelResult) = 0;
  // Refreshes the top bar's kill or casualty counter.
  virtual void UpdateInfoUI(InfoType infoType) = 0;
};

}  // namespace game
