#pragma once
// Device vibration (on Android the activity's "vibrator" system service; a
// window on desktop uses SDL's haptics, see desktop/store/SdlVibration.h).
namespace platform {

class IVibration {
 public:
  virtual ~IVibration() = default;
  // Vibrates for `milliseconds`; a device without a vibrator does nothing.
  virtual void Vibrate(long milliseconds) = 0;
};

}  // namespace platform
