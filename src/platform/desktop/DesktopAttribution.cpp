/*
 * Writes attribution events to a local file as JSON lines, each tagged with a device id that
 * persists between runs. InitSdk has to come before StartSdk, because it checks the key and stores
 * the callbacks. StartSdk then settles the device id, flushes the events held so far and schedules
 * the conversion data. Delayed callbacks check alive_, which the destructor clears.
 */
#include "platform/desktop/DesktopAttribution.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "platform/IdentifierFormats.h"

namespace platform {

DesktopAttribution::DesktopAttribution(MainLoop& loop, ServiceFiles dir) : loop_(loop), dir_(std::move(dir)) {}

DesktopAttribution::~DesktopAttribution() { *alive_ = false; }

void DesktopAttribution::InitSdk(const std::string& devKey,
                                 std::function<void(const AttributionValues&)> onConversionData,
                                 std::function<void(const std::string&)> onConversionFailure) {
  keyOk_ = formats::IsDevKey(devKey);
  if (!keyOk_) eng::Log::Error("attribution: developer key missing or malformed; nothing will be reported");
  onData_ = std::move(onConversionData);
  onFailure_ = std::move(onConversionFailure);
}

void DesktopAttribution::StartSdk() {
  if (started_) return;
  // started_ stays false here, so StartSdk can be called again after InitSdk has received a
  // well-formed key.
  if (!keyOk_) {
    std::weak_ptr<bool> alive = alive_;
    if (onFailure_)
      loop_.After(0, [alive, f = onFailure_] {
        if (auto a = alive.lock(); a && *a) f("not initialised");
      });
    return;
  }
  started_ = true;
  // Called for its side effect: firstLaunch_ must be settled before the conversion data below is
  // built.
  GetDeviceId();
  if (debug_) eng::Log::Info("attribution: started");
  for (auto& [name, values] : held_) Write(name, values);
  held_.clear();
  if (onData_) {
    std::weak_ptr<bool> alive = alive_;
    const AttributionValues data{{"status", "organic"}, {"is_first_launch", firstLaunch_ ? "true" : "false"}};
    loop_.After(0.5, [alive, f = onData_, data] {
      if (auto a = alive.lock(); a && *a) f(data);
    });
  }
}

std::string DesktopAttribution::GetDeviceId() {
  if (!deviceId_.empty()) return deviceId_;
  auto wellFormed = [](const std::string& s) {
    // The expected form is 13 digits, a dash and 19 digits, which makes 33 characters.
    return s.size() == 33 && s[13] == '-' && formats::Each(std::string_view(s).substr(0, 13), formats::IsDigit) &&
           formats::Each(std::string_view(s).substr(14), formats::IsDigit);
  };
  if (auto stored = dir_.Read(kDeviceIdFile, kMaxIdFileBytes)) {
    std::string s = *stored;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (wellFormed(s)) return deviceId_ = s;
    eng::Log::Warning("attribution: stored device id is malformed; a new one is made");
    // The malformed file is put aside first, because the write below reuses its name.
    dir_.KeepAside(kDeviceIdFile);
  }
  // The install's first-run time in milliseconds and 19 random digits.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(eng::WallClock::CurrentTime().time_since_epoch()).count();
  std::random_device rd;
  std::string digits;
  // The first digit is 1 to 9, so the number has no leading zero and keeps its 19 digits.
  digits += static_cast<char>('1' + rd() % 9);
  while (digits.size() < 19) digits += static_cast<char>('0' + rd() % 10);
  std::string stamp = std::to_string(ms);
  while (stamp.size() < 13) stamp = "0" + stamp;
  // Padding and cutting give exactly 13 digits, as wellFormed demands on the next run: 999 becomes
  // 0000000000999.
  deviceId_ = stamp.substr(stamp.size() - 13) + "-" + digits;
  firstLaunch_ = true;
  dir_.WriteAtomic(kDeviceIdFile, deviceId_ + "\n");
  return deviceId_;
}

void DesktopAttribution::SendEvent(std::string_view name, const AttributionValues& values) {
  if (name.empty()) return;
  if (!started_) {
    // Holds at most the first 1000 events; those sent after that and before the start are dropped.
    if (held_.size() < 1000) held_.emplace_back(std::string(name), values);
    return;
  }
  Write(std::string(name), values);
}

void DesktopAttribution::Write(const std::string& name, const AttributionValues& values) {
  // The ordered type keeps the keys in the order written here, and dump without an indent yields a
  // single line. The time is taken on writing, also for events that were held.
  nlohmann::ordered_json line{
      {"time", UtcTimestamp()}, {"device_id", GetDeviceId()}, {"name", name}, {"values", values}};
  dir_.AppendLine(kEventsFile, line.dump());
}

}  // namespace platform
