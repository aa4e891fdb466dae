/*
 * Turns analytics calls into JSON lines in a local file. Nothing is recorded until
 * CheckAndFixDependenciesAsync has been called and its delayed callback has reported an available
 * result; earlier events are counted as dropped, not queued. Each accepted call builds its line in
 * the one shared Writer, from Begin through Head and its own fields to AppendLine. Delayed
 * callbacks run from the MainLoop and test a shared alive flag before they touch the object.
 */
#include "platform/desktop/DesktopAnalytics.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"

namespace platform {
namespace {

using nlohmann::ordered_json;

// Unrecognised text ends as UnavailableOther, just like "other". "start_error" does not get this
// far, because the caller throws on it first.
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

// The limits act differently: a text parameter over 100 bytes is cut, a property value over 36
// bytes is dropped, and an event with more than 25 parameters is dropped whole.
constexpr size_t kMaxStringValue = 100;
constexpr size_t kMaxPropertyValue = 36;
constexpr size_t kMaxParameters = 25;

}  // namespace

bool IsValidAnalyticsName(std::string_view name, size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  // The cast matters: passing a negative char to isalpha is undefined behaviour.
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  // The underscore is part of each prefix, so "ga_start" is refused while "game_start" passes.
  for (std::string_view reserved : {"firebase_", "google_", "ga_"})
    if (name.starts_with(reserved)) return false;
  return true;
}

// One JSON line at a time, in storage kept from line to line. Text goes
// through the JSON library's own serializer, so the lines read exactly as its
// dump() writes them; text that is not UTF-8 is written with U+FFFD in place
// of the bad bytes instead of failing the event.
struct DesktopAnalytics::Writer {
  std::string line;
  ordered_json text = "";  // one string at a time; keeps its storage
  ordered_json number;
  // The adapter refers to `line`, so dumped text lands right after what Raw appended. A Writer
  // must therefore stay at the address where it was built, and `line` must be declared before
  // `out`.
  nlohmann::detail::serializer<ordered_json> out{nlohmann::detail::output_adapter<char>(line), ' ',
                                                 nlohmann::detail::error_handler_t::replace};

  void Begin() { line.clear(); }
  void Raw(std::string_view s) { line.append(s); }
  void Text(std::string_view s) {
    // get_ref throws unless `text` holds a string, which its initial "" ensures; assigning in
    // place reuses the capacity.
    text.get_ref<std::string&>().assign(s);
    out.dump(text, false, false, 0);
  }
  template <class Number>
  void Num(Number v) {
    // The JSON type follows the argument: an integer 2 is written as 2, a double 2.0 as 2.0, and
    // NaN or infinity as null.
    number = v;
    out.dump(number, false, false, 0);
  }
  // {"time":"...","kind":"<kind>","name":"<name>", -- the caller goes on.
  void Head(std::string_view kind, std::string_view name) {
    char time[kUtcTimestampSize + 1];
    const size_t n = WriteUtcTimestamp(time);
    Raw("{\"time\":");
    Text(std::string_view(time, n));
    Raw(",\"kind\":");
    Text(kind);
    Raw(",\"name\":");
    Text(name);
  }
};

// The events path is built from dir_, not from the moved-out parameter, so dir_ must stay declared
// before eventsPath_.
DesktopAnalytics::DesktopAnalytics(MainLoop& loop, ServiceFiles dir, AnalyticsSettings settings)
    : loop_(loop),
      dir_(std::move(dir)),
      settings_(std::move(settings)),
      writer_(std::make_unique<Writer>()),
      eventsPath_(dir_.PathOf(kEventsFile)) {
  writer_->line.reserve(1024);
}

void DesktopAnalytics::AppendLine() {
  writer_->line.push_back('\n');
  ServiceFiles::AppendToPath(eventsPath_, writer_->line);
}

// Covers callbacks still waiting in the loop: they hold only a weak pointer, and stop if the flag
// is gone or false.
DesktopAnalytics::~DesktopAnalytics() { *alive_ = false; }

// A start failure throws from the call itself, and `done` is not run. The result is fixed here, so
// changing the settings during the delay does not alter it.
void DesktopAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  if (settings_.dependencyStatus == "start_error") throw std::runtime_error("dependency check could not start");
  checking_ = true;
  std::weak_ptr<bool> alive = alive_;
  const DependencyStatus result = StatusOf(settings_.dependencyStatus);
  loop_.After(settings_.dependencyCheckSeconds, [this, alive, result, done = std::move(done)] {
    if (auto a = alive.lock(); !a || !*a) return;
    checking_ = false;
    // Set before `done` runs, so the callback can already log events.
    ready_ = result == DependencyStatus::Available;
    if (done) done(result);
  });
}

// Counts the drop itself, so callers just return on false. `what` also picks the length limit: a
// 30-character name passes for an event but not for a user property. Drops before readiness or
// with collection off give no warning.
bool DesktopAnalytics::Accepting(std::string_view what, std::string_view name) {
  if (!ready_ || !collection_) {
    ++dropped_;
    return false;
  }
  if (!IsValidAnalyticsName(name, what == "user property" ? 24 : 40)) {
    ++dropped_;
    eng::Log::Warning(eng::Str("analytics: ", what, " name '", name, "' is not valid; dropped"));
    return false;
  }
  return true;
}

void DesktopAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  if (!Accepting("user property", name)) return;
  if (value.size() > kMaxPropertyValue) {
    ++dropped_;
    eng::Log::Warning(eng::Str("analytics: user property '", name, "' value too long; dropped"));
    return;
  }
  Writer& w = *writer_;
  w.Begin();
  w.Head("user_property", name);
  w.Raw(",\"value\":");
  w.Text(value);
  w.Raw("}");
  AppendLine();
}

void DesktopAnalytics::LogEventWithParameters(std::string_view name, std::span<const AnalyticsParameter> parameters) {
  if (!Accepting("event", name)) return;
  // Counted before repeated names are merged, so 26 entries are refused even if some share a name.
  if (parameters.size() > kMaxParameters) {
    ++dropped_;
    eng::Log::Warning(eng::Str("analytics: event '", name, "' has too many parameters; dropped"));
    return;
  }
  // All names are checked before the line is begun; one bad name drops the whole event and counts
  // as one drop.
  for (const AnalyticsParameter& p : parameters) {
    if (!IsValidAnalyticsName(p.name)) {
      ++dropped_;
      eng::Log::Warning(eng::Str("analytics: event '", name, "' parameter '", p.name, "' is not valid; dropped"));
      return;
    }
  }
  Writer& w = *writer_;
  w.Begin();
  w.Head("event", name);
  w.Raw(",\"params\":{");
  bool first = true;
  for (size_t i = 0; i < parameters.size(); ++i) {
    // A name given twice is one parameter: in the first one's place, with the last one's value.
    const std::string_view key = parameters[i].name;
    bool repeat = false;
    for (size_t j = 0; j < i && !repeat; ++j) repeat = parameters[j].name == key;
    if (repeat) continue;
    // For a=1, b=2, a=3 the first pass finds the last `a` and writes 3, the second writes b, and
    // the third is skipped as a repeat, giving {"a":3,"b":2}.
    size_t last = i;
    for (size_t j = i + 1; j < parameters.size(); ++j)
      if (parameters[j].name == key) last = j;
    if (!first) w.Raw(",");
    first = false;
    w.Text(key);
    w.Raw(":");
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          // The cut is by bytes and may split a UTF-8 character; the Writer then puts U+FFFD for
          // the broken piece.
          if constexpr (std::is_same_v<V, std::string_view>)
            w.Text(v.substr(0, kMaxStringValue));
          else
            w.Num(v);
        },
        parameters[last].value);
  }
  w.Raw("}}");
  AppendLine();
}

std::string DesktopAnalytics::InstanceId() {
  if (!instanceId_.empty()) return instanceId_;
  if (auto stored = dir_.Read(kInstanceIdFile, kMaxIdFileBytes)) {
    std::string s = *stored;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    // Only 32 lower-case hex digits are accepted, once the line end written with the id is
    // stripped.
    if (s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos) return instanceId_ = s;
    eng::Log::Warning("analytics: stored app-instance id is malformed; a new one is made");
    dir_.KeepAside(kInstanceIdFile);
  }
  // Kept in memory first, so later calls in this run return the same id without reading the file.
  instanceId_ = RandomHex(16);
  dir_.WriteAtomic(kInstanceIdFile, instanceId_ + "\n");
  return instanceId_;
}

void DesktopAnalytics::GetAnalyticsInstanceIdAsync(std::function<void(std::string)> done) {
  std::weak_ptr<bool> alive = alive_;
  // The id is looked up or made inside the callback, and neither the dependency check nor the
  // collection switch holds it back.
  loop_.After(0, [this, alive, done = std::move(done)] {
    if (auto a = alive.lock(); !a || !*a) return;
    if (done) done(InstanceId());
  });
}

}  // namespace platform
