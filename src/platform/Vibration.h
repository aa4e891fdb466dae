#pragma once
// Device vibration (on Android the activity's "vibrator" system service; a
// window on desktop uses SDL's haptics, see store/SdlVibration.h).
namespace platform {

class IVibration {
 public:
  virtual ~IVibration() = default;
  // Vibrates for `milliseconds`; a device without a vibrator does nothing.
  virtual void Vibrate(long milliseconds) = 0;
};

// Desktop stand-in: logs the request (info level) and counts it.
class DesktopVibration final : public IVibration {
 public:
  void Vibrate(long milliseconds) override;
  int requests = 0;
  long lastMilliseconds = 0;
};

}  // namespace platform
