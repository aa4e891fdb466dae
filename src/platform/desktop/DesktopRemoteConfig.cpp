#include "platform/desktop/DesktopRemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/data/SafeInput.h"

namespace platform {
namespace {

using nlohmann::json;
using Clock = std::chrono::system_clock;

int64_t ToMs(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
// Stored times are clamped to 1970..2200, which the clock's nanoseconds hold.
constexpr int64_t kMaxTimeMs = 7258118400000;
Clock::time_point FromMs(int64_t ms) {
  return Clock::time_point(std::chrono::milliseconds(std::clamp<int64_t>(ms, 0, kMaxTimeMs)));
}
// Seconds from settings or callers as milliseconds, clamped to 0..100 years
// (a double past int64 has no integer value).
std::chrono::milliseconds SecondsToMs(double seconds) {
  constexpr double kMax = 100.0 * 365 * 24 * 3600 * 1000;
  double ms = seconds * 1000;
  if (!(ms > 0)) ms = 0;  // NaN too
  if (ms > kMax) ms = kMax;
  return std::chrono::milliseconds(static_cast<int64_t>(ms));
}
// Remote-config files and answers are small; the settings' maxBytes caps them further.
constexpr uint64_t kMaxStateBytes = 4u << 20;

bool IsNetworkSource(const std::string& source) {
  return source.starts_with("http://") || source.starts_with("https://");
}

// A URL as it may be logged: without query or fragment, which can carry tokens.
std::string Printable(const std::string& source) {
  const size_t cut = source.find_first_of("?#");
  return cut == std::string::npos ? source : source.substr(0, cut);
}

std::optional<std::map<std::string, std::string>> StringMap(const json& j) {
  if (!j.is_object()) return std::nullopt;
  std::map<std::string, std::string> m;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it->is_string()) return std::nullopt;
    m[it.key()] = it->get<std::string>();
  }
  return m;
}

}  // namespace

std::optional<std::map<std::string, std::string>> ParseRemoteValues(std::string_view text, std::string* error,
                                                                    std::vector<std::string>* skipped) {
  json j;
  if (!eng::ParseJson(text, j, error)) return std::nullopt;
  if (!j.is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }
  std::map<std::string, std::string> values;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const json& v = *it;
    if (v.is_string())
      values[it.key()] = v.get<std::string>();
    else if (v.is_boolean())
      values[it.key()] = v.get<bool>() ? "true" : "false";
    else if (v.is_number())
      values[it.key()] = v.dump();
    else if (skipped)
      skipped->push_back(it.key());
  }
  return values;
}

DesktopRemoteConfig::DesktopRemoteConfig(MainLoop& loop, ServiceFiles dir, RemoteConfigSettings settings,
                                         std::shared_ptr<IHttpClient> http)
    : loop_(loop), dir_(std::move(dir)), settings_(std::move(settings)), http_(std::move(http)) {
  LoadState();
}

DesktopRemoteConfig::~DesktopRemoteConfig() {
  *alive_ = false;
  if (!worker_.joinable()) return;
  // Exit never waits on the network: the transfer is cancelled, and a worker
  // still blocked after a moment is left to finish on its own (it holds only
  // shared state).
  cancel_->store(true);
  for (int i = 0; i < 50 && !answer_->ready.load(std::memory_order_acquire); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (answer_->ready.load(std::memory_order_acquire))
    worker_.join();
  else
    worker_.detach();
}

// ---------------------------------------------------------------- persistence

void DesktopRemoteConfig::LoadState() {
  auto text = dir_.Read(kStateFile, kMaxStateBytes);
  if (!text) return;
  json j;
  if (!eng::ParseJson(*text, j)) j = json();
  std::optional<std::map<std::string, std::string>> active, fetched;
  if (j.is_object()) {
    active = StringMap(j.value("active", json::object()));
    fetched = StringMap(j.value("fetched", json::object()));
  }
  if (!active || !fetched || !j.value("fetchTimeMs", json(0)).is_number_integer() ||
      !j.value("fetchedPending", json(false)).is_boolean()) {
    eng::Log::Error(eng::Str("remote config: ", dir_.PathOf(kStateFile), " is corrupt; kept aside, starting fresh"));
    dir_.KeepAside(kStateFile);
    return;
  }
  active_ = std::move(*active);
  fetched_ = std::move(*fetched);
  fetchedPending_ = j.value("fetchedPending", false);
  const int64_t ms = j.value("fetchTimeMs", int64_t{0});
  if (ms > 0) {
    info_.FetchTime = FromMs(ms);
    info_.LastFetchStatus = FetchStatus::Success;
  }
}

void DesktopRemoteConfig::SaveState() const {
  json j{{"active", active_},
         {"fetched", fetched_},
         {"fetchedPending", fetchedPending_},
         {"fetchTimeMs", info_.FetchTime == Clock::time_point{} ? int64_t{0} : ToMs(info_.FetchTime)}};
  dir_.WriteAtomic(kStateFile, j.dump(1));
}

// ---------------------------------------------------------------- operations

void DesktopRemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void()> done) {
  std::weak_ptr<bool> alive = alive_;
  loop_.After(0, [this, alive, defaults = std::move(defaults), done = std::move(done)]() mutable {
    if (auto a = alive.lock(); !a || !*a) return;
    defaults_ = std::move(defaults);
    if (done) done();
  });
}

DesktopRemoteConfig::Result DesktopRemoteConfig::FetchSource(const RemoteConfigSettings& s, IHttpClient& http,
                                                             std::shared_ptr<const std::atomic<bool>> cancel) {
  Result r;
  std::string body;
  if (s.source.empty()) {
    r.ok = true;  // nothing set on the server
    return r;
  }
  if (IsNetworkSource(s.source)) {
    HttpOptions o;
    o.connectTimeoutSeconds = s.connectTimeoutSeconds;
    o.timeoutSeconds = s.timeoutSeconds;
    o.maxBytes = s.maxBytes;
    o.cancel = std::move(cancel);
    HttpResponse resp = http.Get(s.source, o);
    if (!resp.ok()) {
      r.error = "fetch from " + Printable(s.source) + " failed: " + resp.error;
      return r;
    }
    body = std::move(resp.body);
  } else {
    std::string why;
    const uint64_t limit = static_cast<uint64_t>(std::max<int64_t>(0, s.maxBytes));
    if (!eng::ReadFileLimited(s.source, limit, body, &why)) {
      r.error = s.source + " " + why;
      return r;
    }
  }
  std::string error;
  std::vector<std::string> skipped;
  auto values = ParseRemoteValues(body, &error, &skipped);
  if (!values) {
    r.error = Printable(s.source) + ": " + error;
    return r;
  }
  r.skipped = std::move(skipped);
  r.ok = true;
  r.values = std::move(*values);
  return r;
}

void DesktopRemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done) {
  std::weak_ptr<bool> alive = alive_;
  auto later = [this, alive](std::function<void()> fn) {
    loop_.After(0, [alive, fn = std::move(fn)] {
      if (auto a = alive.lock(); a && *a) fn();
    });
  };
  const auto now = eng::WallClock::CurrentTime();
  if (settings_.throttleSeconds > 0) {
    info_.LastFetchStatus = FetchStatus::Failure;
    info_.LastFetchFailureReason = FetchFailureReason::Throttled;
    info_.ThrottledEndTime = now + SecondsToMs(settings_.throttleSeconds);
    later([done] {
      if (done) done(TaskOutcome::Faulted);
    });
    return;
  }
  const bool fresh =
      info_.FetchTime != Clock::time_point{} && now - info_.FetchTime < SecondsToMs(cacheExpirationSeconds);
  if (fresh) {
    // Young enough: served from the cache without asking the server.
    info_.LastFetchStatus = FetchStatus::Success;
    later([done] {
      if (done) done(TaskOutcome::Completed);
    });
    return;
  }
  waiting_.push_back(std::move(done));
  if (fetching_) return;
  fetching_ = true;
  info_.LastFetchStatus = FetchStatus::Pending;
  if (worker_.joinable()) worker_.join();
  const RemoteConfigSettings settings = settings_;
  std::shared_ptr<IHttpClient> http = http_;
  // The answer is taken on the main loop at a time the loop decides, never
  // when a thread happens to finish, so headless runs replay identically. A
  // file (or no source) is read right then; only a network source runs on a
  // worker, and its answer is taken on the first frame after the latency on
  // which the worker is done.
  if (!IsNetworkSource(settings.source)) {
    loop_.After(settings.fetchLatencySeconds, [this, alive, settings, http] {
      if (auto a = alive.lock(); a && *a) Finish(FetchSource(settings, *http));
    });
    return;
  }
  auto answer = std::make_shared<Answer>();
  answer_ = answer;
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  worker_ = std::thread([answer, settings, http, cancel = cancel_] {
    answer->result = FetchSource(settings, *http, cancel);
    answer->ready.store(true, std::memory_order_release);
  });
  // The liveness check comes before the call: a member call on a destroyed
  // object is undefined even when it would return at once.
  loop_.After(settings.fetchLatencySeconds, [this, alive, answer] {
    if (auto a = alive.lock(); a && *a) TakeAnswer(alive, answer);
  });
}

void DesktopRemoteConfig::TakeAnswer(std::weak_ptr<bool> alive, std::shared_ptr<Answer> answer) {
  if (auto a = alive.lock(); !a || !*a) return;
  if (!answer->ready.load(std::memory_order_acquire)) {
    loop_.After(0.0, [this, alive, answer] {
      if (auto a = alive.lock(); a && *a) TakeAnswer(alive, answer);
    });
    return;
  }
  if (worker_.joinable()) worker_.join();
  Finish(std::move(answer->result));
}

void DesktopRemoteConfig::Finish(Result r) {
  fetching_ = false;
  // Logged here, on the main loop: the log is not for worker threads.
  for (const std::string& k : r.skipped)
    eng::Log::Warning(eng::Str("remote config: value of '", k, "' in ", Printable(settings_.source),
                               " is not a string, number or boolean; ignored"));
  if (r.ok) {
    fetched_ = std::move(r.values);
    fetchedPending_ = true;
    info_.LastFetchStatus = FetchStatus::Success;
    info_.FetchTime = eng::WallClock::CurrentTime();
    SaveState();
  } else {
    eng::Log::Error(eng::Str("remote config: ", r.error));
    info_.LastFetchStatus = FetchStatus::Failure;
    info_.LastFetchFailureReason = FetchFailureReason::Error;
  }
  auto callers = std::move(waiting_);
  waiting_.clear();
  for (auto& done : callers)
    if (done) done(r.ok ? TaskOutcome::Completed : TaskOutcome::Faulted);
}

void DesktopRemoteConfig::ActivateAsync(std::function<void(bool)> done) {
  std::weak_ptr<bool> alive = alive_;
  loop_.After(0, [this, alive, done = std::move(done)] {
    if (auto a = alive.lock(); !a || !*a) return;
    bool changed = false;
    if (fetchedPending_) {
      changed = active_ != fetched_;
      active_ = fetched_;
      fetchedPending_ = false;
      SaveState();
    }
    if (done) done(changed);
  });
}

std::vector<std::string> DesktopRemoteConfig::Keys() const {
  std::set<std::string> keys;
  for (auto& [k, v] : active_) keys.insert(k);
  for (auto& [k, v] : defaults_) keys.insert(k);
  return {keys.begin(), keys.end()};
}

ConfigValue DesktopRemoteConfig::GetValue(std::string_view key) const {
  const std::string k(key);
  if (auto it = active_.find(k); it != active_.end()) return {it->second, ValueSource::RemoteValue};
  if (auto it = defaults_.find(k); it != defaults_.end()) return {it->second, ValueSource::DefaultValue};
  return {};
}

}  // namespace platform
