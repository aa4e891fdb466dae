#pragma once
// Remote tuning switches. Started once analytics is up (GameService), fetched
// at most every three hours, activated, and read with typed queries; every
// query names its own default, returned whenever the service is not ready,
// the key is not on the service, or its value does not parse.
//
// Keys the game reads, with the defaults the callers pass:
//   "config_show_ads_brontel"            bool  false  end-game interstitial allowed
//   "next_reward_end_game_user_lose_it"  bool  true   a declined end-game reward is skipped
//   "config_max_day_send_revenue"        int   1      days before ad revenue is sent anyway
//   "min_value_revenue"                  float 1      ad revenue (USD) that is sent at once
#include <map>
#include <string>
#include <string_view>

#include "platform/RemoteConfigService.h"

namespace game {

class OrvexRemoteConfig {
 public:
  // What start-up leaves for the run.
  struct RunState {
    // Start-up has run (once per run).
    bool isInit = false;
    // The service has taken its (empty) defaults; queries use it only then.
    bool InitSuccess = false;
    // Secondary map read from the stored JSON text "CONFIG_CACHED" at start-up.
    std::map<std::string, std::string> playfabConfig;
  };
  // The run's; null when no engine is current (nothing starts, queries give
  // their defaults).
  static RunState* State();

  // Gives the service empty defaults and reads "CONFIG_CACHED". Throws when
  // there is no remote-configuration service (GameService logs it).
  static void RemoteConfigFirebaseInit();
  // Starts a fetch with a three-hour cache lifetime; the outcome is handled
  // in FetchComplete on the main loop.
  static void FetchData();
  static void FetchComplete(platform::TaskOutcome outcome);

  static bool GetBoolConfig(std::string_view key, bool defaultValue);
  // Whole-text integer ("12"; "12.5", "two" and "" give the default).
  static int GetIntConfig(std::string_view key, int defaultValue);
  // Whole-text number in the invariant form ("0.5", "1e-3").
  static float GetFloatConfig(std::string_view key, float defaultValue);
  static std::string GetStringConfig(std::string_view key, std::string_view defaultValue);

  static void DebugLog(std::string_view s);

  static constexpr double kCacheLifetimeSeconds = 3 * 3600;

 private:
  // The key's text when the service is ready and has it.
  static bool Lookup(std::string_view key, std::string* text, platform::ConfigValue* value = nullptr);
};

}  // namespace game
