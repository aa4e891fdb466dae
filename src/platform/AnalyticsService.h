#pragma once
// The analytics service: a dependency check that must pass before anything
// is sent, events with parameters, user properties and an app-instance id.
// Continuations run on the game's main loop.
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

// One parameter of an event. It views the caller's text: the service copies
// what it keeps before the call returns.
struct AnalyticsParameter {
  std::string_view name;
  std::variant<long long, double, std::string_view> value;
};

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;

  // Checks (and where it can, repairs) what the service needs on this device;
  // `done` gets the result later. Throws std::runtime_error when the check
  // cannot even be started.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  // Events and properties are dropped while collection is off.
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  // Sets (or, with an empty value, clears) a user property.
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  // Idle time after which a new usage session starts.
  virtual void SetSessionTimeoutDuration(double seconds) = 0;
  // Logs one event with its parameters (in the order given).
  virtual void LogEventWithParameters(std::string_view name, std::span<const AnalyticsParameter> parameters) = 0;
  void LogEventWithParameters(std::string_view name, std::initializer_list<AnalyticsParameter> parameters) {
    LogEventWithParameters(name, std::span<const AnalyticsParameter>(parameters.begin(), parameters.size()));
  }
  // The id of this installation for the service; `done` gets it later.
  virtual void GetAnalyticsInstanceIdAsync(std::function<void(std::string)> done) = 0;

  // Shorthands of the service's event calls.
  void LogEvent(std::string_view name) { LogEventWithParameters(name, {}); }
  void LogEvent(std::string_view name, std::string_view parameter, long long value) {
    LogEventWithParameters(name, {{parameter, value}});
  }
  void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
    LogEventWithParameters(name, {{parameter, value}});
  }
  void LogEvent(std::string_view name, std::string_view parameter, double value) {
    LogEventWithParameters(name, {{parameter, value}});
  }
};

}  // namespace platform
