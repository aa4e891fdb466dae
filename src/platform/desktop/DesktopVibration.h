#pragma once
#include "platform/Vibration.h"

namespace platform {

// Desktop stand-in: logs the request (info level) and counts it.
class DesktopVibration final : public IVibration {
 public:
  void Vibrate(long milliseconds) override;
  int requests = 0;
  long lastMilliseconds = 0;
};

}  // namespace platform
