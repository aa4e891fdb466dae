#include "game/core/Vibration.h"

#include "platform/Platform.h"

namespace game {

void Vibration::Vibrate(long milliseconds) {
  if (milliseconds <= 0) return;
  static platform::DesktopVibration desktop;
  platform::IVibration* installed = platform::Platform::Vibration();
  (installed ? *installed : desktop).Vibrate(milliseconds);
}

}  // namespace game
