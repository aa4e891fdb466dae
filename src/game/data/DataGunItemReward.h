#pragma once
// The special weapons the special-weapon offer can lend.
#include <string>
#include <vector>

#include "game/core/Enums.h"

namespace game {

struct DestroyGunItem {
  std::string GunIcon;  // sprite name
  game::GunTypeName GunTypeName = game::GunTypeName::Cannon;
};

struct DataGunItemReward {
  std::vector<DestroyGunItem> DestroyGunItemList;
};

}  // namespace game
