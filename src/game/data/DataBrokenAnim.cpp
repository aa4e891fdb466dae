/*
 * Finds a replacement clip name by slot, with a shared empty string for slots outside the list.
 */
#include "game/data/DataBrokenAnim.h"

namespace game {

const std::string& DataBrokenAnim::Get(AnimOverrideName name) const {
  static const std::string none;
  int i = static_cast<int>(name);
  return i >= 0 && static_cast<size_t>(i) < BrokenAnimList.size() ? BrokenAnimList[static_cast<size_t>(i)] : none;
}

}  // namespace game
