/*
 * Keeps analytics on the local disk: each accepted event or user property becomes one JSON line
 * appended to the events file. Nothing is accepted until a dependency check has ended as
 * available, and what arrives earlier is counted as dropped, not queued. Events and properties
 * pass the same gate, Accepting, before their own limits are checked. Delayed results come through
 * the main loop and are skipped once the object is gone.
 */
#include "platform/DesktopAnalytics.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"

namespace platform {
namespace {

using nlohmann::ordered_json;

// Text that matches no case, an empty one included, becomes UnavailableOther, so a misspelt
// setting keeps the service off.
DependencyStatus StatusOf(const std::string& s) {
  if (s == "available") return DependencyStatus::Available;
  if (s == "missing") return DependencyStatus::UnavailableMissing;
  if (s == "disabled") return DependencyStatus::UnavailableDisabled;
  if (s == "invalid") return DependencyStatus::UnavailableInvalid;
  if (s == "permission") return DependencyStatus::UnavailablePermission;
  if (s == "update_required") return DependencyStatus::UnavailableUpdaterequired;
  if (s == "updating") return DependencyStatus::UnavailableUpdating;
  return DependencyStatus::UnavailableOther;
}

constexpr size_t kMaxStringValue = 100;
constexpr size_t kMaxPropertyValue = 36;
constexpr size_t kMaxParameters = 25;

}  // namespace

// Accepts 1 to maxLength characters, a letter first, then letters, digits or underscores.
// "game_start" passes, "ga_start" fails on its reserved prefix. The casts matter: isalpha and
// isalnum are undefined for negative char values.
bool IsValidAnalyticsName(std::string_view name, size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  for (std::string_view reserved : {"firebase_", "google_", "ga_"})
    if (name.starts_with(reserved)) return false;
  return true;
}

DesktopAnalytics::DesktopAnalytics(MainLoop& loop, ServiceFiles dir, AnalyticsSettings settings)
    : loop_(loop), dir_(std::move(dir)), settings_(std::move(settings)) {}

// Callbacks still waiting in the loop hold a raw `this`; this flag, seen through their weak_ptr,
// stops them from using it.
DesktopAnalytics::~DesktopAnalytics() { *alive_ = false; }

void DesktopAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  if (settings_.dependencyStatus == "start_error") throw std::runtime_error("dependency check could not start");
  checking_ = true;
  std::weak_ptr<bool> alive = alive_;
  // Fixed at the call, delivered after the delay. ready_ is set before `done` runs, so `done` may
  // already log events.
  const DependencyStatus result = StatusOf(settings_.dependencyStatus);
  loop_.After(settings_.dependencyCheckSeconds, [this, alive, result, done = std::move(done)] {
    if (auto a = alive.lock(); !a || !*a) return;
    checking_ = false;
    ready_ = result == DependencyStatus::Available;
    if (done) done(result);
  });
}

bool DesktopAnalytics::Accepting(std::string_view what, std::string_view name) {
  if (!ready_ || !collection_) {
    ++dropped_;
    return false;
  }
  // `what` is both the log label and the choice of limit, so callers must spell it exactly. A name
  // of 30 characters is valid for an event but not for a user property.
  if (!IsValidAnalyticsName(name, what == "user property" ? 24 : 40)) {
    ++dropped_;
    eng::Log::Warning(eng::Str("analytics: ", what, " name '", name, "' is not valid; dropped"));
    return false;
  }
  return true;
}

void DesktopAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  if (!Accepting("user property", name)) return;
  // Counts bytes, and drops the property instead of cutting it. An empty value passes and is
  // written as such.
  if (value.size() > kMaxPropertyValue) {
    ++dropped_;
    eng::Log::Warning(eng::Str("analytics: user property '", name, "' value too long; dropped"));
    return;
  }
  ordered_json line{{"time", UtcTimestamp()}, {"kind", "user_property"}, {"name", name}, {"value", value}};
  dir_.AppendLine(kEventsFile, line.dump());
}

void DesktopAnalytics::LogEventWithParameters(std::string_view name,
                                              const std::vector<AnalyticsParameter>& parameters) {
  if (!Accepting("event", name)) return;
  if (parameters.size() > kMaxParameters) {
    ++dropped_;
    eng::Log::Warning(eng::Str("analytics: event '", name, "' has too many parameters; dropped"));
    return;
  }
  ordered_json params = ordered_json::object();
  for (const AnalyticsParameter& p : parameters) {
    // One bad parameter name drops the whole event; the line is written only after the loop, so no
    // partial event is left. A repeated name keeps its last value.
    if (!IsValidAnalyticsName(p.name)) {
      ++dropped_;
      eng::Log::Warning(eng::Str("analytics: event '", name, "' parameter '", p.name, "' is not valid; dropped"));
      return;
    }
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::string>)
            params[p.name] = v.size() > kMaxStringValue ? v.substr(0, kMaxStringValue) : v;
          else
            params[p.name] = v;
        },
        p.value);
  }
  ordered_json line{{"time", UtcTimestamp()}, {"kind", "event"}, {"name", name}, {"params", params}};
  dir_.AppendLine(kEventsFile, line.dump());
}

std::string DesktopAnalytics::InstanceId() {
  if (!instanceId_.empty()) return instanceId_;
  if (auto stored = dir_.Read(kInstanceIdFile)) {
    std::string s = *stored;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    // Only 32 lower-case hex digits are accepted, the form RandomHex(16) has to produce for the id
    // to survive the next start. A malformed file is set aside before a new id is written.
    if (s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos) return instanceId_ = s;
    eng::Log::Warning("analytics: stored app-instance id is malformed; a new one is made");
    dir_.KeepAside(kInstanceIdFile);
  }
  instanceId_ = RandomHex(16);
  dir_.WriteAtomic(kInstanceIdFile, instanceId_ + "\n");
  return instanceId_;
}

void DesktopAnalytics::GetAnalyticsInstanceIdAsync(std::function<void(std::string)> done) {
  std::weak_ptr<bool> alive = alive_;
  // A zero delay still goes through the loop, so `done` does not run inside this call. Without a
  // `done` no id is read or made.
  loop_.After(0, [this, alive, done = std::move(done)] {
    if (auto a = alive.lock(); !a || !*a) return;
    if (done) done(InstanceId());
  });
}

}  // namespace platform
