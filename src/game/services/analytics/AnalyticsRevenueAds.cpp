#include "game/services/analytics/AnalyticsRevenueAds.h"

#include <iomanip>
#include <sstream>

#include "engine/data/PlayerPrefs.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "platform/Platform.h"

namespace game {
namespace {

std::string Key(const char* prefix, AdFormat type) { return std::string(prefix) + std::string(ToString(type)); }

}  // namespace

std::time_t AnalyticsRevenueAds::Now() { return Clock ? Clock() : std::time(nullptr); }

std::string AnalyticsRevenueAds::TimeText(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

void AnalyticsRevenueAds::SendEvent(const ImpressionData& data, AdFormat type) {
  SendEventRealtime(data, type);
  SendEventThreshold(data, type);
}

void AnalyticsRevenueAds::Log(const char* event, const ImpressionData& data, double value) {
  // Sent without the start-up test: the service itself drops what comes
  // before it is ready.
  platform::IAnalytics* a = platform::Platform::Analytics();
  if (!a) return;
  a->LogEventWithParameters(event, {{"ad_platform", platform::Platform::Settings().mediation.platformName},
                                    {"ad_source", data.NetworkName},
                                    {"ad_unit_name", data.AdUnitIdentifier},
                                    {"currency", std::string_view("USD")},
                                    {"value", value},
                                    {"placement", data.Placement},
                                    {"country_code", data.CountryCode},
                                    {"ad_format", data.AdFormat}});
}

void AnalyticsRevenueAds::SendEventRealtime(const ImpressionData& data, AdFormat) {
  Log("ad_impression_orvex", data, data.Revenue);
}

void AnalyticsRevenueAds::SendEventThreshold(const ImpressionData& data, AdFormat type) {
  const double sum = static_cast<double>(GetRevenueCache(type)) + data.Revenue;
  const std::string timeCheck = GetTimeLogin(type);
  const bool daysDue = CheckConditionDay(timeCheck, OrvexRemoteConfig::GetIntConfig("config_max_day_send_revenue", 1));
  const float minValue = OrvexRemoteConfig::GetFloatConfig("min_value_revenue", 1.f);
  if (!daysDue && sum < minValue) {
    SetRevenueCache(type, static_cast<float>(sum));
    return;
  }
  Log("ad_impression_threshold", data, sum);
  SetRevenueCache(type, 0.f);
  SetTimeLogin(type, TimeText(Now()));
}

float AnalyticsRevenueAds::GetRevenueCache(AdFormat type) {
  return eng::PlayerPrefs::GetFloat(Key(kRevenueKey, type), 0.f);
}

void AnalyticsRevenueAds::SetRevenueCache(AdFormat type, float rev) {
  eng::PlayerPrefs::SetFloat(Key(kRevenueKey, type), rev);
}

std::string AnalyticsRevenueAds::GetTimeLogin(AdFormat type) {
  const std::string key = Key(kTimeKey, type);
  if (!eng::PlayerPrefs::HasKey(key)) return TimeText(Now());
  return eng::PlayerPrefs::GetString(key, "");
}

void AnalyticsRevenueAds::SetTimeLogin(AdFormat type, std::string_view time) {
  eng::PlayerPrefs::SetString(Key(kTimeKey, type), time);
}

bool AnalyticsRevenueAds::CheckConditionDay(std::string_view stringTimeCheck, int maxDays) {
  if (stringTimeCheck.empty()) return false;
  std::tm tm{};
  std::istringstream in{std::string(stringTimeCheck)};
  in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
  if (in.fail()) return true;
  in >> std::ws;
  if (!in.eof()) return true;
  // Midnight that starts that date, in local time.
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&tm);
  if (midnight == static_cast<std::time_t>(-1)) return true;
  const double days = std::difftime(Now(), midnight) / 86400.0;
  return days >= maxDays;
}

}  // namespace game
