#pragma once
// The one way the game logs a gameplay analytics event. Every operation
// sends nothing unless GameService reports the service as initialised, so
// events raised before start-up has finished, or after it failed, are
// dropped silently (not queued).
#include <string>
#include <string_view>

namespace game {

class Analytics {
 public:
  // "tap_to_play": a level is started from the lobby.
  static void LogTapToPlay();
  // "first_use_joystik", once per installation (stored flag of that name).
  static void LogFirstLogJoystick();
  // "level_win_005" / "level_lose_100": the level number padded to three digits.
  static void LogEndGameWin(int lvl);
  static void LogEndGameLose(int lvl);
  // An event by name without parameters (the "Monetize_" events).
  static void LogEventByName(std::string_view name);
  // "event_watch_video" with "watch_video" = the placement.
  static void LogEventWatchVideo(std::string_view name);
  static void SetUserProperty(std::string_view key, std::string_view value);

  // "level_win_{0:000}"-style name: prefix and the number padded to three digits.
  static std::string LevelEventName(std::string_view prefix, int lvl);

  static constexpr const char* kFirstUseJoystickKey = "first_use_joystik";
};

}  // namespace game
