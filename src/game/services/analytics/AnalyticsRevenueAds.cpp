/*
 * Logs a paid impression at once, then decides whether the revenue stored for its format is due as
 * a second event. The decision weighs the stored sum and the stored time against two remote
 * limits, and either writes the new sum back or sends it, clears it and stamps the present time.
 * That time is kept as text, so WriteTimeText and CheckConditionDay must use the same format.
 */
#include "game/services/analytics/AnalyticsRevenueAds.h"

#include <array>
#include <iomanip>
#include <istream>
#include <streambuf>

#include "engine/core/WallClock.h"
#include "engine/data/PlayerPrefs.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

namespace game {
namespace {

// Keys are made once per format: revenue is stored on every paid impression,
// during play too. A format outside the enumeration has the bare prefix, as
// its empty name gives.
enum class Stored { Revenue = 0, Time = 1 };
const std::string& Key(Stored what, AdFormat type) {
  constexpr int kFormats = 3;
  static const auto keys = [] {
    std::array<std::array<std::string, kFormats + 1>, 2> k;
    for (int w = 0; w < 2; ++w)
      for (int f = 0; f <= kFormats; ++f)
        k[w][f] = std::string(w == 0 ? AnalyticsRevenueAds::kRevenueKey : AnalyticsRevenueAds::kTimeKey) +
                  std::string(ToString(static_cast<AdFormat>(f)));
    return k;
  }();
  const int f = static_cast<int>(type);
  // The range test comes before the lookup so that a stray value cannot index outside the array:
  // format 7 with Stored::Time reads keys[1][3], the bare time prefix.
  return keys[static_cast<int>(what)][f >= 0 && f < kFormats ? f : kFormats];
}

// Returns the number of characters written, which lets callers build a string or view without
// measuring. The array reference keeps sizeof at 64; a plain pointer would give the pointer's
// size.
size_t WriteTimeText(std::time_t t, char (&out)[64]) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &tm);
}

// Reads a text in place, as std::istringstream would read its copy.
struct ViewBuffer : std::streambuf {
  // setg takes non-const pointers, hence the cast; only a get area is set up, for extraction. The
  // viewed text must outlive the buffer.
  explicit ViewBuffer(std::string_view s) {
    char* p = const_cast<char*>(s.data());
    setg(p, p, p + s.size());
  }
};

}  // namespace

std::time_t AnalyticsRevenueAds::Now() { return eng::WallClock::CurrentSeconds(); }

std::string AnalyticsRevenueAds::TimeText(std::time_t t) {
  char buf[64];
  // The buffer is passed by pointer and filled while the arguments are evaluated, so its text is
  // ready when the constructor copies it.
  return std::string(buf, WriteTimeText(t, buf));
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
  // Added and compared as double; only the sum carried over is narrowed to float. With a minimum
  // of 1, a stored 0.25 plus 0.5 is kept as 0.75, while 0.75 plus 0.5 is sent as 1.25.
  const double sum = static_cast<double>(GetRevenueCache(type)) + data.Revenue;
  // Kept from impression to impression, so the check makes no allocation.
  static std::string timeCheck;
  ReadTimeLogin(type, timeCheck);
  const bool daysDue = CheckConditionDay(timeCheck, OrvexRemoteConfig::GetIntConfig("config_max_day_send_revenue", 1));
  const float minValue = OrvexRemoteConfig::GetFloatConfig("min_value_revenue", 1.f);
  if (!daysDue && sum < minValue) {
    SetRevenueCache(type, static_cast<float>(sum));
    return;
  }
  Log("ad_impression_threshold", data, sum);
  SetRevenueCache(type, 0.f);
  char now[64];
  SetTimeLogin(type, std::string_view(now, WriteTimeText(Now(), now)));
}

float AnalyticsRevenueAds::GetRevenueCache(AdFormat type) {
  return eng::PlayerPrefs::GetFloat(Key(Stored::Revenue, type), 0.f);
}

void AnalyticsRevenueAds::SetRevenueCache(AdFormat type, float rev) {
  eng::PlayerPrefs::SetFloat(Key(Stored::Revenue, type), rev);
}

std::string AnalyticsRevenueAds::GetTimeLogin(AdFormat type) {
  std::string s;
  ReadTimeLogin(type, s);
  return s;
}

void AnalyticsRevenueAds::ReadTimeLogin(AdFormat type, std::string& into) {
  const std::string& key = Key(Stored::Time, type);
  if (eng::PlayerPrefs::HasKey(key)) return eng::PlayerPrefs::ReadString(key, into, "");
  char now[64];
  into.assign(now, WriteTimeText(Now(), now));
}

void AnalyticsRevenueAds::SetTimeLogin(AdFormat type, std::string_view time) {
  eng::PlayerPrefs::SetString(Key(Stored::Time, type), time);
}

bool AnalyticsRevenueAds::CheckConditionDay(std::string_view stringTimeCheck, int maxDays) {
  if (stringTimeCheck.empty()) return false;
  std::tm tm{};
  ViewBuffer text(stringTimeCheck);
  std::istream in(&text);
  in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
  if (in.fail()) return true;
  in >> std::ws;
  // Only the end of the text is tested, since skipping blanks there may also set the fail bit.
  // Leftover characters count as text that does not parse.
  if (!in.eof()) return true;
  // Midnight that starts that date, in local time.
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  // Makes mktime work out whether daylight saving applies on that date; a fixed 0 would put
  // midnight an hour off in summer time.
  tm.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&tm);
  if (midnight == static_cast<std::time_t>(-1)) return true;
  // Counted from midnight, so a limit of 1 is met on the next calendar day: for "2026-12-23
  // 05:59:00" checked at 00:10 on the 24th, 87000 s / 86400 is about 1.007, although only some 18
  // hours have passed.
  const double days = std::difftime(Now(), midnight) / 86400.0;
  return days >= maxDays;
}

}  // namespace game
