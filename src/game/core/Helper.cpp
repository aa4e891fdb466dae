/*
 * Builds clock text from minutes and seconds given separately; nothing is carried over, so 75
 * seconds prints as 75.
 */
#include "game/core/Helper.h"

#include <algorithm>

namespace game {
namespace {
std::string TwoDigits(int v) {
  v = std::max(v, 0);
  return v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}
}  // namespace

std::string Helper::FormatTime(int minute, int second, bool isSpaceSpecial) {
  std::string s = TwoDigits(minute);
  s += isSpaceSpecial ? "M " : ":";
  s += TwoDigits(second);
  if (isSpaceSpecial) s += "S";
  return s;
}

}  // namespace game
