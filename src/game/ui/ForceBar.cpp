/*
 * Reads the multiplier from the handle's position at the moment of the call, so pausing the tween
 * also fixes the value.
 */
#include "game/ui/ForceBar.h"

#include <algorithm>
#include <cmath>

namespace game {

void ForceBar::Fields(eng::FieldVisitor& v) {
  v("handleAnimation", handleAnimation);
  v("handle", handle);
  v("MaxPosition", MaxPosition);
  v("MinPosition", MinPosition);
  v("positionLocal", positionLocal);
}

int ForceBar::GetValue() const {
  const float width = (MaxPosition - MinPosition) / 5.f;
  // A missing handle or a bar without width gives the first value.
  if (!handle || !(width > 0.f)) return values[0];
  // By default a fifth is 120 units: x = 250 gives index 2, value 6.
  int i = static_cast<int>(std::floor(handle->anchoredPosition.x / width));
  i = std::clamp(i, 0, 4);  // 5: exactly at the right end
  return values[static_cast<size_t>(i)];
}

void ForceBar::StopRunning() {
  if (handleAnimation) handleAnimation->Pause();
}

void ForceBar::StartRunning() {
  if (handleAnimation) handleAnimation->Restart();
}

}  // namespace game
