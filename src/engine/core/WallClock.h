#pragma once
// The date and time of day as the player's device has it: the one place the
// program reads it. For what is measured across runs (the offline gift's
// wait, reminders, service timestamps, analytics days). Game time (eng::Time)
// stops with the game and starts from zero each run; this does neither.
// Tests install a clock they move by hand. Durations and timeouts inside a
// run use std::chrono::steady_clock instead.
//
// Stored date-times are local time as text, "YYYY-MM-DD HH:MM:SS", or Unix
// seconds; both are converted only inside the range a time point can hold
// (about 1677 to 2262): anything outside is refused, never wrapped.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  virtual ~WallClock() = default;
  virtual TimePoint Now() const = 0;

  // The installed clock's time, else the system's.
  static TimePoint CurrentTime();
  // The same in whole Unix seconds.
  static std::time_t CurrentSeconds();
  // Installs a clock (not owned); null goes back to the system clock.
  static void Install(const WallClock* clock);

  // Local date-time text of `t`, to the second.
  static std::string Format(TimePoint t);
  // The time a text of Format names; empty for anything else (wrong shape,
  // out-of-range fields, a year a time point cannot hold, trailing characters).
  static std::optional<TimePoint> Parse(std::string_view text);
  // The time point of stored Unix seconds; empty when it lies outside what a
  // time point can hold.
  static std::optional<TimePoint> FromSeconds(int64_t seconds);
};

// A clock that stands still until moved; for tests.
class ManualClock final : public WallClock {
 public:
  explicit ManualClock(TimePoint start = std::chrono::system_clock::now()) : now_(start) {}
  TimePoint Now() const override { return now_; }
  void Set(TimePoint t) { now_ = t; }
  void Advance(std::chrono::seconds s) { now_ += s; }

 private:
  TimePoint now_;
};

// A clock that reads Unix seconds from a variable the test moves; for tests.
class SecondsClock final : public WallClock {
 public:
  explicit SecondsClock(const std::time_t& seconds) : seconds_(seconds) {}
  TimePoint Now() const override { return std::chrono::system_clock::from_time_t(seconds_); }

 private:
  const std::time_t& seconds_;
};

// Installs a clock for the life of the scope (tests).
class ScopedWallClock {
 public:
  explicit ScopedWallClock(const WallClock& clock) { WallClock::Install(&clock); }
  ~ScopedWallClock() { WallClock::Install(nullptr); }
  ScopedWallClock(const ScopedWallClock&) = delete;
  ScopedWallClock& operator=(const ScopedWallClock&) = delete;
};

}  // namespace eng
