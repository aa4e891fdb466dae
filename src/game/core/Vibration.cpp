#include "game/core/Vibration.h"

#include "engine/core/Log.h"

namespace game {
namespace {
VibrationService* g_service = nullptr;
}

void DesktopVibration::Vibrate(long milliseconds) {
  ++requests;
  lastMilliseconds = milliseconds;
  eng::Log::Info(eng::Str("Vibrate ", milliseconds, " ms"));
}

void Vibration::SetService(VibrationService* service) { g_service = service; }

VibrationService& Vibration::Service() {
  static DesktopVibration desktop;
  if (!g_service) g_service = &desktop;
  return *g_service;
}

void Vibration::Vibrate(long milliseconds) {
  if (milliseconds <= 0) return;
  Service().Vibrate(milliseconds);
}

}  // namespace game
