#include "game/core/Yielders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace game {
namespace {
// Keyed by whole hundredths of a second; entries never move once made.
std::unordered_map<long long, std::unique_ptr<eng::WaitForSeconds>>& TimeInterval() {
  static std::unordered_map<long long, std::unique_ptr<eng::WaitForSeconds>> map;
  return map;
}
}  // namespace

const eng::WaitForSeconds& Yielders::Get(float seconds) {
  // nearbyint rounds half to even in the default rounding mode. A negative
  // or NaN duration waits nothing (one frame), as the engine treats it.
  const double scaled = seconds > 0.f ? static_cast<double>(seconds) * 100.0 : 0.0;
  const long long hundredths = static_cast<long long>(std::nearbyint(std::min(scaled, 1e15)));
  auto& map = TimeInterval();
  auto it = map.find(hundredths);
  if (it == map.end())
    it = map.emplace(hundredths, std::make_unique<eng::WaitForSeconds>(static_cast<float>(hundredths / 100.0))).first;
  return *it->second;
}

const eng::NextFrame& Yielders::EndOffFrame() {
  static const eng::NextFrame endOfFrame;
  return endOfFrame;
}

size_t Yielders::CachedCount() { return TimeInterval().size(); }

}  // namespace game
