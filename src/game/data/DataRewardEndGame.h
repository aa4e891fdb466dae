#pragma once
// The end-of-level reward sequence: the skins the reward bar fills towards,
// in order. "CurrentRewardEndGame" indexes Datas.
#include <vector>

#include "game/core/Enums.h"

namespace game {

struct RewardEndGame {
  TypeEquipment Type = TypeEquipment::WEAPON;
  int Id = 0;         // skin id within its family
  int NumberWin = 1;  // divisor of the reward bar, > 0
};

struct DataRewardEndGame {
  std::vector<RewardEndGame> Datas;
};

}  // namespace game
