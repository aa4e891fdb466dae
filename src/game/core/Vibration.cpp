#include "game/core/Vibration.h"

#include "platform/Platform.h"

namespace game {

void Vibration::Vibrate(long milliseconds) {
  if (milliseconds <= 0) return;
  // A device without a vibrator (nothing installed) does nothing.
  if (platform::IVibration* installed = platform::Platform::Vibration()) installed->Vibrate(milliseconds);
}

}  // namespace game
