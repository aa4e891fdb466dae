#pragma once
// The date and time of day as the player's device has it, for what is
// measured across runs of the game (the offline gift's wait). Game time
// (eng::Time) stops with the game and starts from zero each run; this does
// neither. Tests install a clock they move by hand.
//
// Stored date-times are local time as text, "YYYY-MM-DD HH:MM:SS".
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  virtual ~WallClock() = default;
  virtual TimePoint Now() const = 0;

  // The installed clock's time, else the system's.
  static TimePoint CurrentTime();
  // Installs a clock (not owned); null goes back to the system clock.
  static void Install(const WallClock* clock);

  // Local date-time text of `t`, to the second.
  static std::string Format(TimePoint t);
  // The time a text of Format names; empty for anything else (wrong shape,
  // out-of-range fields, trailing characters).
  static std::optional<TimePoint> Parse(std::string_view text);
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

}  // namespace game
