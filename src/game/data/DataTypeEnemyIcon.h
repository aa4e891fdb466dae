#pragma once
// Monster icons of the in-level display, indexed by TypeEnemyIcon.
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class TypeEnemyIcon {
  Vezor = 0,
  Mommy = 1,
  Gator = 2,
  Freddy = 3,
  Killy = 4,
  Armor = 5,
  GreenGoblin = 6,
  Thanos = 7,
  Titan = 8,
  Brontel = 9,
};
inline constexpr int kTypeEnemyIconCount = 10;
std::string_view ToString(TypeEnemyIcon v);

struct DataTypeEnemyIcon {
  std::vector<std::string> DataEnemyIconList;  // sprite names, by TypeEnemyIcon
};

}  // namespace game
