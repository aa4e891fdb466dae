#pragma once
// Vibration through SDL's haptics: the first haptic device with a rumble is
// used; without one (a desktop without a pad) each request is a logged
// no-op. Requests are ignored while the service has not been opened.
#include "platform/Vibration.h"

struct _SDL_Haptic;

namespace platform {

class SdlVibration final : public IVibration {
 public:
  SdlVibration() = default;
  ~SdlVibration() override;
  SdlVibration(const SdlVibration&) = delete;
  SdlVibration& operator=(const SdlVibration&) = delete;

  // Opens the haptic subsystem and the first rumble device; false when there
  // is none (requests are then logged).
  bool Open();
  void Close();
  bool hasDevice() const { return haptic_ != nullptr; }

  void Vibrate(long milliseconds) override;
  int requests = 0;

 private:
  _SDL_Haptic* haptic_ = nullptr;
  bool subsystem_ = false;
};

}  // namespace platform
