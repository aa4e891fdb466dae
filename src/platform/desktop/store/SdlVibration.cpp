/*
 * Plays vibrations on the first haptic device that supports rumble. Open must succeed before
 * Vibrate can reach a device; until then requests are only counted and logged. Close, also run by
 * the destructor, releases everything and allows another Open.
 */
#include "platform/desktop/store/SdlVibration.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace platform {

SdlVibration::~SdlVibration() { Close(); }

bool SdlVibration::Open() {
  if (haptic_) return true;
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
      eng::Log::Info(eng::Str("No haptics: ", SDL_GetError()));
      return false;
    }
    // Stays set when no device is found, so a later Open searches again without a second
    // initialisation and Close quits once.
    subsystem_ = true;
  }
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
      return true;
    }
    SDL_HapticClose(h);
  }
  return false;
}

void SdlVibration::Close() {
  // The device goes before the subsystem it belongs to.
  if (haptic_) SDL_HapticClose(haptic_);
  haptic_ = nullptr;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  subsystem_ = false;
}

void SdlVibration::Vibrate(long milliseconds) {
  ++requests;
  if (milliseconds <= 0) return;
  if (!haptic_) {
    eng::Log::Info(eng::Str("Vibrate ", milliseconds, " ms (no vibrator)"));
    return;
  }
  // Capped at 10 seconds: 60000 plays as 10000.
  const auto ms = static_cast<Uint32>(std::min<long>(milliseconds, 10000));
  if (SDL_HapticRumblePlay(haptic_, 0.75f, ms) != 0) eng::Log::Info(eng::Str("Vibration failed: ", SDL_GetError()));
}

}  // namespace platform
