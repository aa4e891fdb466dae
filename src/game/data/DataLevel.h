#pragma once
// The persisted level record: which level the player is on, of which type,
// the number shown to the player and the bonus counters. One instance is live
// at a time (PlayerDataManager caches it); stored as JSON under "DataLevel"
// with the keys in the order Fields() lists them.
#include <string>

#include "engine/core/Fields.h"
#include "game/core/Enums.h"

namespace game {

struct DataLevel {
  int level = 1;  // number within its type; normal level 1 is the first normal scene
  LevelType levelType = LevelType::NormalLevel;
  int levelCountToBonus = -1;           // set from the bonus cadence when a bonus level is left
  int bonusStepInterstitialIndex = -1;  // position in the bonus cadence table
  int bonusLevelIndex = 0;              // carried, read by no rule
  int displayLevel = 1;                 // shown as "LEVEL {0}"; grows with every advance, never loops
  bool isKeyCollected = false;          // cleared whenever the record advances

  void Fields(eng::FieldVisitor& v) {
    v("level", level);
    v("levelType", levelType);
    v("levelCountToBonus", levelCountToBonus);
    v("bonusStepInterstitialIndex", bonusStepInterstitialIndex);
    v("bonusLevelIndex", bonusLevelIndex);
    v("displayLevel", displayLevel);
    v("isKeyCollected", isKeyCollected);
  }

  int Level() const { return level; }
  void SetLevel(int v) { level = v; }
  LevelType GetLevelType() const { return levelType; }
  void SetLevelType(LevelType v) { levelType = v; }
  int LevelCountToBonus() const { return levelCountToBonus; }
  void SetLevelCountToBonus(int v) { levelCountToBonus = v; }
  int BonusStepInterstitialIndex() const { return bonusStepInterstitialIndex; }
  void SetBonusStepInterstitialIndex(int v) { bonusStepInterstitialIndex = v; }
  int BonusLevelIndex() const { return bonusLevelIndex; }
  void SetBonusLevelIndex(int v) { bonusLevelIndex = v; }
  int DisplayLevel() const { return displayLevel; }
  void SetDisplayLevel(int v) { displayLevel = v; }
  bool IsKeyCollected() const { return isKeyCollected; }
  void SetIsKeyCollected(bool v) { isKeyCollected = v; }

  // "level: 1, levelType: NormalLevel, ..., isKeyCollected: False".
  std::string ToString() const;

  bool operator==(const DataLevel&) const = default;
};

}  // namespace game
