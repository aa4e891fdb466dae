/*
 * Forwards gameplay events to the platform's analytics service. Every sender first asks Ready(),
 * which gives the service only once GameService is initialised, and sends nothing when it gets
 * null.
 */
#include "game/services/analytics/Analytics.h"

#include <cstdio>

#include "engine/data/PlayerPrefs.h"
#include "game/services/analytics/GameService.h"
#include "platform/Platform.h"

namespace game {
namespace {

// The service, when start-up has finished; null drops the event.
platform::IAnalytics* Ready() {
  GameService* gs = GameService::Instance();
  if (!gs || !gs->FirebaseInitialized) return nullptr;
  return platform::Platform::Analytics();
}

}  // namespace

std::string Analytics::LevelEventName(std::string_view prefix, int lvl) {
  char digits[16];
  // Three digits is a minimum, not a limit: 5 gives "005" and 1234 gives "1234". Sixteen
  // characters hold any 32-bit int with its sign.
  std::snprintf(digits, sizeof digits, "%03d", lvl);
  return std::string(prefix) + digits;
}

void Analytics::LogTapToPlay() {
  if (auto* a = Ready()) a->LogEvent("tap_to_play");
}

void Analytics::LogFirstLogJoystick() {
  auto* a = Ready();
  // Readiness is tested first and the flag is stored only after logging, so a use before start-up
  // has finished does not spend the one event.
  if (!a || eng::PlayerPrefs::GetInt(kFirstUseJoystickKey, 0) != 0) return;
  a->LogEvent("first_use_joystik");
  eng::PlayerPrefs::SetInt(kFirstUseJoystickKey, 1);
}

void Analytics::LogEndGameWin(int lvl) {
  if (auto* a = Ready()) a->LogEvent(LevelEventName("level_win_", lvl));
}

void Analytics::LogEndGameLose(int lvl) {
  if (auto* a = Ready()) a->LogEvent(LevelEventName("level_lose_", lvl));
}

void Analytics::LogEventByName(std::string_view name) {
  if (auto* a = Ready()) a->LogEvent(name);
}

void Analytics::LogEventWatchVideo(std::string_view name) {
  if (auto* a = Ready()) a->LogEvent("event_watch_video", "watch_video", name);
}

void Analytics::SetUserProperty(std::string_view key, std::string_view value) {
  if (auto* a = Ready()) a->SetUserProperty(key, value);
}

}  // namespace game
