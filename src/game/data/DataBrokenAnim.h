#pragma once
// Replacement clips of a damaged monster, indexed by AnimOverrideName.
#include <string>
#include <vector>

#include "game/core/Enums.h"

namespace game {

struct DataBrokenAnim {
  std::vector<std::string> BrokenAnimList;  // clip names, kAnimOverrideNameCount entries

  // The clip for the slot; empty when the table has none.
  const std::string& Get(AnimOverrideName name) const;
};

}  // namespace game
