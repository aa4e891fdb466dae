#include "platform/Vibration.h"

#include "engine/core/Log.h"

namespace platform {

void DesktopVibration::Vibrate(long milliseconds) {
  ++requests;
  lastMilliseconds = milliseconds;
  eng::Log::Info(eng::Str("Vibrate ", milliseconds, " ms"));
}

}  // namespace platform
