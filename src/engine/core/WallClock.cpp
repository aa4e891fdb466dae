#include "engine/core/WallClock.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace eng {
namespace {
std::atomic<const WallClock*> installed{nullptr};
}  // namespace

WallClock::TimePoint WallClock::CurrentTime() {
  const WallClock* c = installed.load();
  return c ? c->Now() : std::chrono::system_clock::now();
}

std::time_t WallClock::CurrentSeconds() { return std::chrono::system_clock::to_time_t(CurrentTime()); }

void WallClock::Install(const WallClock* clock) { installed = clock; }

std::string WallClock::Format(TimePoint t) {
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&s, &tm);
  char buf[96];  // sized for any int in every field, so nothing is cut
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::optional<WallClock::TimePoint> WallClock::Parse(std::string_view text) {
  // Exactly "dddd-dd-dd dd:dd:dd": sscanf alone would take "7-1-1 1:1:1" or
  // trailing junk.
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  const int year = num(0, 4), month = num(5, 2), day = num(8, 2);
  const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                        std::chrono::day(static_cast<unsigned>(day))};
  if (!ymd.ok()) return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // whatever the zone's rule is on that day
  const std::time_t s = std::mktime(&tm);
  if (s == static_cast<std::time_t>(-1)) return std::nullopt;
  return FromSeconds(s);
}

std::optional<WallClock::TimePoint> WallClock::FromSeconds(int64_t seconds) {
  // from_time_t multiplies into the clock's ticks (nanoseconds here) and
  // would wrap past its range: check against that range in seconds first.
  using Tick = TimePoint::duration;
  constexpr int64_t kMax = std::chrono::duration_cast<std::chrono::seconds>(Tick::max()).count() - 1;
  constexpr int64_t kMin = std::chrono::duration_cast<std::chrono::seconds>(Tick::min()).count() + 1;
  if (seconds > kMax || seconds < kMin) return std::nullopt;
  return TimePoint(std::chrono::duration_cast<Tick>(std::chrono::seconds(seconds)));
}

}  // namespace eng
