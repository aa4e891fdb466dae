#pragma once
// The one call that rewards a kill with coins: a burst of spinning coins at
// a place, each sending up its "+N" where it lands, and the coins paid into
// the wallet at once.
#include <glm/glm.hpp>
#include <string_view>

namespace game {

class CoinRagdoll;

class CoinDrop {
 public:
  static constexpr float kBurstSeconds = 5.f;  // the burst returns to the pool after this

  // Pays `coins` into the wallet through the game's Profile (once, now,
  // whatever happens to the coins) and throws the "CoinBurst" template's
  // coins from `position`; the texts of its coins add up to `coins`.
  // Returns the burst, or null when there is nothing to pay (coins <= 0,
  // logged when negative).
  static CoinRagdoll* Burst(const glm::vec3& position, int coins, std::string_view source = "enemy_coin");
};

}  // namespace game
