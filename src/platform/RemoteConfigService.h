#pragma once
// The analytics vendor's remote-configuration service: defaults, a fetch of
// the server's values (kept for a cache lifetime), activation of the fetched
// values, and typed readings of the active ones. Activated values survive
// restarts. Continuations run on the game's main loop.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
// How an asynchronous call ended.
enum class TaskOutcome { Completed, Faulted, Canceled };

struct ConfigInfo {
  FetchStatus LastFetchStatus = FetchStatus::Pending;
  FetchFailureReason LastFetchFailureReason = FetchFailureReason::Invalid;
  std::chrono::system_clock::time_point ThrottledEndTime{};
  std::chrono::system_clock::time_point FetchTime{};  // last successful fetch
};

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

struct ConfigValue {
  std::string StringValue;
  ValueSource Source = ValueSource::StaticValue;
  // The service's boolean reading: "1", "true", "t", "yes", "y", "on" are
  // true and "0", "false", "f", "no", "n", "off", "" false (any case);
  // anything else is not a boolean (ok = false, result false).
  bool BooleanValue(bool* ok = nullptr) const;
};

class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;

  // Values served for keys the server has not set; `done` runs when stored.
  virtual void SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void()> done) = 0;
  // Fetches the server's values unless the last fetch is younger than
  // `cacheExpirationSeconds`; `done` gets the outcome, Info() the details.
  virtual void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done) = 0;
  // Makes the last fetched values the active ones; `done` gets whether
  // anything changed.
  virtual void ActivateAsync(std::function<void(bool)> done) = 0;
  // Keys with an active or default value.
  virtual std::vector<std::string> Keys() const = 0;
  // The active value, else the default, else an empty static value.
  virtual ConfigValue GetValue(std::string_view key) const = 0;
  virtual ConfigInfo Info() const = 0;
};

}  // namespace platform
