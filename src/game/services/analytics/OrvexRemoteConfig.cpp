/*
 * Starts the remote configuration service, fetches its values and answers typed queries. The order
 * is RemoteConfigFirebaseInit, whose callback sets InitSuccess, then FetchData, which ends in
 * FetchComplete, where a successful fetch is activated. The getters go through Lookup, which
 * refuses until InitSuccess is set, so an early query gets its caller's default. The flags live in
 * the RunState that RunServices holds, and a missing state counts as not ready.
 */
#include "game/services/analytics/OrvexRemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/SafeInput.h"
#include "game/core/RunServices.h"
#include "game/services/analytics/GameService.h"
#include "platform/Platform.h"

namespace game {
namespace {

// The casts matter: std::isspace is undefined for a negative char. The result is a view into the
// caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// std::from_chars skips neither blanks nor a leading '+', so both go first, and the end check
// refuses leftovers. " +12 " gives 12; "12.5" read as int stops at the '.' and fails. `out` is
// written only on success.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

std::string LocalTimeText(std::chrono::system_clock::time_point t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // The _r form fills this local tm instead of the static one shared by callers of localtime.
  localtime_r(&tt, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

OrvexRemoteConfig::RunState* OrvexRemoteConfig::State() { return RunServices::Find<RunState>(); }

void OrvexRemoteConfig::DebugLog(std::string_view s) { eng::Log::Info(s); }

void OrvexRemoteConfig::RemoteConfigFirebaseInit() {
  RunState* state = State();
  if (!state || state->isInit) return;
  // Set before the service is looked up, so after a throw a second call returns at once.
  state->isInit = true;
  platform::IRemoteConfig* rc = platform::Platform::RemoteConfig();
  if (!rc) throw std::runtime_error("no remote configuration service");
  rc->SetDefaultsAsync({}, [] {
    DebugLog("RemoteConfig configured and ready!");
    // The state is looked up again instead of captured, because the run may have ended before the
    // callback comes.
    if (RunState* now = State()) now->InitSuccess = true;
  });
  const std::string cached = eng::PlayerPrefs::GetString("CONFIG_CACHED", "");
  if (!cached.empty()) {
    // A bad cached text is logged and start-up goes on. The map is built aside and moved in whole,
    // so a failure leaves playfabConfig as it was.
    try {
      nlohmann::json j;
      std::string why;
      if (!eng::ParseJson(cached, j, &why)) throw std::runtime_error("CONFIG_CACHED is " + why);
      if (!j.is_object()) throw std::runtime_error("CONFIG_CACHED is not a JSON object");
      std::map<std::string, std::string> m;
      // Strings are stored without quotes, other values as JSON text: {"a":"x","b":5} gives a = x
      // and b = 5.
      for (auto it = j.begin(); it != j.end(); ++it)
        m[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
      state->playfabConfig = std::move(m);
    } catch (const std::exception& e) {
      eng::Log::Error(e.what());
    }
  }
}

void OrvexRemoteConfig::FetchData() {
  DebugLog("Fetching data...");
  platform::IRemoteConfig* rc = platform::Platform::RemoteConfig();
  if (!rc) throw std::runtime_error("no remote configuration service");
  rc->FetchAsync(kCacheLifetimeSeconds, &FetchComplete);
}

void OrvexRemoteConfig::FetchComplete(platform::TaskOutcome outcome) {
  // Set for all three outcomes, so it says that the fetch has ended, not that it brought values.
  if (GameService* gs = GameService::Instance()) gs->IsLoadRemoteConfigSucces = true;
  switch (outcome) {
    case platform::TaskOutcome::Canceled: DebugLog("Fetch canceled."); break;
    case platform::TaskOutcome::Faulted: DebugLog("Fetch encountered an error."); break;
    case platform::TaskOutcome::Completed: DebugLog("Fetch completed successfully!"); break;
  }
  platform::IRemoteConfig* rc = platform::Platform::RemoteConfig();
  if (!rc) return;
  // The outcome above is only logged; whether to activate depends on the status the service itself
  // reports.
  const platform::ConfigInfo info = rc->Info();
  switch (info.LastFetchStatus) {
    case platform::FetchStatus::Pending: DebugLog("Latest Fetch call still pending."); break;
    case platform::FetchStatus::Success:
      // fetchTime is copied into the callback, since `info` is a local of this function.
      rc->ActivateAsync([fetchTime = info.FetchTime](bool) {
        DebugLog(eng::Format("Remote data loaded and ready (last fetch time {0}).", LocalTimeText(fetchTime)));
      });
      break;
    case platform::FetchStatus::Failure:
      switch (info.LastFetchFailureReason) {
        case platform::FetchFailureReason::Throttled:
          DebugLog("Fetch throttled until " + LocalTimeText(info.ThrottledEndTime));
          break;
        case platform::FetchFailureReason::Error: DebugLog("Fetch failed for unknown reason"); break;
        case platform::FetchFailureReason::Invalid: break;
      }
      break;
  }
}

bool OrvexRemoteConfig::Lookup(std::string_view key, std::string* text, platform::ConfigValue* value) {
  if (RunState* state = State(); !state || !state->InitSuccess) return false;
  platform::IRemoteConfig* rc = platform::Platform::RemoteConfig();
  if (!rc) return false;
  const auto keys = rc->Keys();
  // Testing the key list first is what gives a missing key the caller's default.
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) return false;
  platform::ConfigValue v = rc->GetValue(key);
  // Must come before the move below, which empties v.
  if (text) *text = v.StringValue;
  if (value) *value = std::move(v);
  return true;
}

bool OrvexRemoteConfig::GetBoolConfig(std::string_view key, bool defaultValue) {
  platform::ConfigValue v;
  if (!Lookup(key, nullptr, &v)) return defaultValue;
  bool ok = false;
  const bool b = v.BooleanValue(&ok);
  return ok ? b : defaultValue;
}

int OrvexRemoteConfig::GetIntConfig(std::string_view key, int defaultValue) {
  std::string text;
  int v = defaultValue;
  // A number beyond int, such as 99999999999, fails in from_chars and gives the default too.
  if (!Lookup(key, &text) || !ParseWhole(text, v)) return defaultValue;
  return v;
}

float OrvexRemoteConfig::GetFloatConfig(std::string_view key, float defaultValue) {
  std::string text;
  float v = defaultValue;
  // from_chars accepts "inf" and "nan", hence the finite test.
  if (!Lookup(key, &text) || !ParseWhole(text, v) || !std::isfinite(v)) return defaultValue;
  return v;
}

std::string OrvexRemoteConfig::GetStringConfig(std::string_view key, std::string_view defaultValue) {
  std::string text;
  // There is nothing to parse here, so an empty text held by the service is returned as it is.
  if (!Lookup(key, &text)) return std::string(defaultValue);
  return text;
}

}  // namespace game
