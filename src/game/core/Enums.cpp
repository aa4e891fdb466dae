/*
 * Gives the member names of five enumerations. Each ToString overload holds a table laid out in
 * enumerator order and passes it to Pick, which does the bounds check, so a table has to change
 * together with its enumeration.
 */
#include "game/core/Enums.h"

namespace game {
namespace {
template <size_t N>
std::string_view Pick(const std::string_view (&names)[N], int v) {
  // N is deduced from the table and the check runs before the index is used: for AdFormat, 2 gives
  // "banner", while 3 and -1 give an empty view.
  return v >= 0 && v < static_cast<int>(N) ? names[v] : std::string_view{};
}
}  // namespace

std::string_view ToString(LevelType v) {
  static constexpr std::string_view kNames[] = {"Bonus", "Tutorial", "NormalLevel"};
  return Pick(kNames, static_cast<int>(v));
}

std::string_view ToString(TypeEquipment v) {
  static constexpr std::string_view kNames[] = {"WEAPON", "BULLET"};
  return Pick(kNames, static_cast<int>(v));
}

std::string_view ToString(GunTypeName v) {
  static constexpr std::string_view kNames[] = {"Normal", "Cannon", "Bazooka", "Plasma", "B52"};
  return Pick(kNames, static_cast<int>(v));
}

std::string_view ToString(AdFormat v) {
  static constexpr std::string_view kNames[] = {"interstitial", "video_rewarded", "banner"};
  return Pick(kNames, static_cast<int>(v));
}

std::string_view ToString(AnimOverrideName v) {
  static constexpr std::string_view kNames[] = {"BrokenLeftArm",  "BrokenRightArm", "BrokenLeftLeg",
                                                "BrokenRightLeg", "CrawlUp",        "CrawlMove",
                                                "StompLeft",      "StompRight",     "Break"};
  return Pick(kNames, static_cast<int>(v));
}

}  // namespace game
