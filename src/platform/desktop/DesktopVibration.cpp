/*
 * Records each vibration request and logs its length, without driving a device.
 */
#include "platform/desktop/DesktopVibration.h"

#include "engine/core/Log.h"

namespace platform {

void DesktopVibration::Vibrate(long milliseconds) {
  ++requests;
  lastMilliseconds = milliseconds;
  eng::Log::Info(eng::Str("Vibrate ", milliseconds, " ms"));
}

}  // namespace platform
