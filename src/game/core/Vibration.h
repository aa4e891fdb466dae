#pragma once
// Device vibration. The game calls Vibration::Vibrate; the platform supplies
// the service (on Android the activity's "vibrator" system service). The
// service is looked up once, on first use; without one, the desktop service
// below only writes a log line.
#include <memory>

namespace game {

class VibrationService {
 public:
  virtual ~VibrationService() = default;
  // Vibrates for `milliseconds`; a device without a vibrator does nothing.
  virtual void Vibrate(long milliseconds) = 0;
};

// Desktop stand-in: logs the request (info level) and counts it.
class DesktopVibration final : public VibrationService {
 public:
  void Vibrate(long milliseconds) override;
  int requests = 0;
  long lastMilliseconds = 0;
};

class Vibration {
 public:
  static void Vibrate(long milliseconds);
  // Installs the service (not owned); null goes back to the desktop one.
  static void SetService(VibrationService* service);
  static VibrationService& Service();
};

}  // namespace game
