#pragma once
// The attribution SDK: which campaign brought this install, and in-app
// events for the marketing side. Callbacks run on the game's main loop.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

using AttributionValues = std::map<std::string, std::string>;

class IAttribution {
 public:
  virtual ~IAttribution() = default;

  // Verbose SDK logging (never includes the developer key).
  virtual void SetIsDebug(bool debug) = 0;
  // Sets the account's developer key; `onConversionData`, when given, later
  // receives the install's attribution data (or an error text).
  virtual void InitSdk(const std::string& devKey, std::function<void(const AttributionValues&)> onConversionData = {},
                       std::function<void(const std::string&)> onConversionFailure = {}) = 0;
  // Starts reporting; events sent before are held until then.
  virtual void StartSdk() = 0;
  // This device's attribution id; the same on every run of this install.
  virtual std::string GetDeviceId() = 0;
  // One in-app event with its values.
  virtual void SendEvent(std::string_view name, const AttributionValues& values) = 0;
};

}  // namespace platform
