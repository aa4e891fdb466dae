#pragma once
// Ad revenue reporting. Every paid impression gives one realtime event
// ("ad_impression_orvex"); its revenue is also added to a per-format store,
// which is sent as "ad_impression_threshold" and reset once it reaches the
// remote "min_value_revenue" (USD) or once "config_max_day_send_revenue"
// days have passed since the day of the format's last threshold event.
//
// Stored per format (suffix = the AdFormat member name):
//   "revenueAd<fmt>"             float  accumulated USD since the last threshold event
//   "time_login_check_rev<fmt>"  string local date-time of the last threshold event
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "game/core/Enums.h"
#include "game/services/analytics/ImpressionData.h"

namespace game {

class AnalyticsRevenueAds {
 public:
  // Realtime event, then the threshold event.
  static void SendEvent(const ImpressionData& data, AdFormat type);
  static void SendEventRealtime(const ImpressionData& data, AdFormat type);
  static void SendEventThreshold(const ImpressionData& data, AdFormat type);

  static float GetRevenueCache(AdFormat type);
  static void SetRevenueCache(AdFormat type, float rev);
  // The stored text, or the current local date-time when none is stored
  // (not stored then).
  static std::string GetTimeLogin(AdFormat type);
  // The same into `into`, reusing its storage.
  static void ReadTimeLogin(AdFormat type, std::string& into);
  static void SetTimeLogin(AdFormat type, std::string_view time);

  // Whether `maxDays` (fractional) days have passed from the midnight that
  // starts the date in `stringTimeCheck` until now. Empty text: false; text
  // that does not parse: true.
  static bool CheckConditionDay(std::string_view stringTimeCheck, int maxDays);

  // Local date-time text as stored: "2026-12-23 05:59:00".
  static std::string TimeText(std::time_t t);
  // Source of "now"; tests set their own (null: the system clock).

  static constexpr const char* kRevenueKey = "revenueAd";
  static constexpr const char* kTimeKey = "time_login_check_rev";

 private:
  static void Log(const char* event, const ImpressionData& data, double value);
  static std::time_t Now();
};

}  // namespace game
