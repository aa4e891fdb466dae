#pragma once
// Desktop analytics: after its dependency check (configured result and
// delay) it appends each event and user property as one JSON line to
// "analytics_events.jsonl" in the data directory. Like the phone service it
// refuses malformed names and long values (with a log warning), sends nothing
// before the check has passed or while collection is off, and keeps one
// app-instance id per installation.
#include <memory>

#include "platform/AnalyticsService.h"
#include "platform/ServiceFiles.h"
#include "platform/Settings.h"
#include "platform/desktop/MainLoop.h"

namespace platform {

class DesktopAnalytics final : public IAnalytics {
 public:
  static constexpr const char* kEventsFile = "analytics_events.jsonl";
  static constexpr const char* kInstanceIdFile = "analytics_instance_id";

  DesktopAnalytics(MainLoop& loop, ServiceFiles dir, AnalyticsSettings settings);
  ~DesktopAnalytics() override;

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override { collection_ = enabled; }
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void SetSessionTimeoutDuration(double seconds) override { sessionTimeout_ = seconds; }
  using IAnalytics::LogEventWithParameters;
  void LogEventWithParameters(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
  void GetAnalyticsInstanceIdAsync(std::function<void(std::string)> done) override;

  // ---- Desktop controls ----
  AnalyticsSettings& settings() { return settings_; }
  bool ready() const { return ready_; }
  double sessionTimeout() const { return sessionTimeout_; }
  // Events refused (not ready, collection off, malformed) since start.
  int droppedEvents() const { return dropped_; }
  std::string eventsPath() const { return dir_.PathOf(kEventsFile); }

 private:
  bool Accepting(std::string_view what, std::string_view name);
  std::string InstanceId();
  // Writes the line being built (see Writer) to the events file.
  void AppendLine();

  MainLoop& loop_;
  ServiceFiles dir_;
  AnalyticsSettings settings_;
  bool ready_ = false;
  bool checking_ = false;
  bool collection_ = true;
  double sessionTimeout_ = 1800;
  int dropped_ = 0;
  std::string instanceId_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Builds each line in kept storage, so an event during play makes no heap
  // allocation once the storage has grown to the longest line.
  struct Writer;
  std::unique_ptr<Writer> writer_;
  std::string eventsPath_;
};

// Names the service accepts: a letter, then letters, digits and '_', at most
// 40 characters, no reserved prefix.
bool IsValidAnalyticsName(std::string_view name, size_t maxLength = 40);

}  // namespace platform
