#pragma once
// The monster kinds the level generator tells apart.
#include "game/actors/BaseEnemy.h"

namespace game {

class Vezor : public BaseEnemy {
  ENG_COMPONENT(Vezor)
};
class Mommy : public BaseEnemy {
  ENG_COMPONENT(Mommy)
};
class Titan : public BaseEnemy {
  ENG_COMPONENT(Titan)
};
class FlyVezor : public BaseEnemy {
  ENG_COMPONENT(FlyVezor)
};

}  // namespace game
