#pragma once
// Base of the weapons in the player's hands.
#include "engine/core/Component.h"

namespace game {

class BaseGun : public eng::Component {
  ENG_COMPONENT(BaseGun)
 public:
  // Readies the weapon at the start of play (reload chain, first round).
  virtual void Preparing() { prepared = true; }
  bool prepared = false;
};

}  // namespace game
