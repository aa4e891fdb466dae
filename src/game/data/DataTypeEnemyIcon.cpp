/*
 * Names the monster icon values; the array must follow the enumeration's order, and the names are
 * also the JSON keys of the icon table.
 */
#include "game/data/DataTypeEnemyIcon.h"

namespace game {

std::string_view ToString(TypeEnemyIcon v) {
  static constexpr std::string_view kNames[] = {"Vezor", "Mommy",       "Gator",  "Freddy", "Killy",
                                                "Armor", "GreenGoblin", "Thanos", "Titan",  "Brontel"};
  int i = static_cast<int>(v);
  return i >= 0 && i < kTypeEnemyIconCount ? kNames[i] : std::string_view{};
}

}  // namespace game
