/*
 * Renders the level record as one line of "name: value" pairs, falling back to the number when the
 * level type has no name.
 */
#include "game/data/DataLevel.h"

#include "engine/core/Log.h"

namespace game {

std::string DataLevel::ToString() const {
  std::string_view type = game::ToString(levelType);
  // A value outside the enumeration prints as its number.
  std::string typeText = type.empty() ? std::to_string(static_cast<int>(levelType)) : std::string(type);
  // Each pair but the last brings its own trailing comma and space, so a new field belongs before
  // the last one.
  return eng::Format("{0}: {1}, ", "level", level) + eng::Format("{0}: {1}, ", "levelType", typeText) +
         eng::Format("{0}: {1}, ", "levelCountToBonus", levelCountToBonus) +
         eng::Format("{0}: {1}, ", "bonusStepInterstitialIndex", bonusStepInterstitialIndex) +
         eng::Format("{0}: {1}, ", "bonusLevelIndex", bonusLevelIndex) +
         eng::Format("{0}: {1}, ", "displayLevel", displayLevel) +
         eng::Format("{0}: {1}", "isKeyCollected", isKeyCollected ? "True" : "False");
}

}  // namespace game
