/*
 * Turns JSON settings files into a PlatformSettings and checks the result before the caller gets
 * it. LoadStartupSettings loads the default file and then an optional override on top of it. Each
 * goes through LoadSettingsFile to LoadSettingsText, which parses into a copy, resolves a relative
 * remote-configuration source, validates the merged values and only then hands them over. A key
 * that is left out keeps the value already there, so an override needs to hold only its
 * differences. A refused file comes back as a status whose text starts with the file's path, and
 * the caller's settings stay as they were.
 */
#include "platform/Settings.h"

#include "platform/IdentifierFormats.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/data/JsonReader.h"
#include "engine/data/SafeInput.h"

namespace platform {
namespace {

using nlohmann::json;

// Longest text a setting may hold (ids, keys, URLs, paths); longer is a fault, never cut.
constexpr size_t kMaxStringBytes = 4096;
// A settings file is a page of text.
constexpr uint64_t kMaxSettingsBytes = 1u << 20;

// One object of the file: takes known keys (each optional) and refuses the rest.
class Section {
 public:
  // A section written as a list or a number is refused here, before any key is looked up.
  explicit Section(const eng::JsonIn& in) : in_(in) { in_.RequireObject(); }

  // `out` is written only when the key is present, so an absent key keeps the earlier value; the
  // other readers below work the same way.
  void String(const char* key, std::string& out) {
    if (auto v = Take(key)) out = v->String(kMaxStringBytes);
  }
  void Number(const char* key, double& out) {
    if (auto v = Take(key)) out = v->Number();
  }
  void Int(const char* key, int& out) {
    if (auto v = Take(key)) out = v->Int32();
  }
  void Int64(const char* key, int64_t& out) {
    if (auto v = Take(key)) out = v->Int();
  }
  void U64(const char* key, uint64_t& out) {
    if (auto v = Take(key)) out = v->Unsigned();
  }
  void IntList(const char* key, std::vector<int>& out) {
    if (auto v = Take(key)) {
      // The list is built aside and moved in whole. It replaces the earlier list and does not
      // extend it: [3] over [1, 2] gives [3].
      std::vector<int> r(v->Size(SIZE_MAX));
      for (size_t i = 0; i < r.size(); ++i) r[i] = (*v)[i].Int32();
      out = std::move(r);
    }
  }
  void Bool(const char* key, bool& out) {
    if (auto v = Take(key)) out = v->Bool();
  }
  void StringList(const char* key, std::vector<std::string>& out) {
    if (auto v = Take(key)) {
      std::vector<std::string> r(v->Size(SIZE_MAX));
      for (size_t i = 0; i < r.size(); ++i) r[i] = (*v)[i].String(SIZE_MAX);
      out = std::move(r);
    }
  }
  template <class E>
  void Enum(const char* key, E& out, std::initializer_list<std::pair<std::string_view, E>> names) {
    if (auto v = Take(key)) out = v->Enum(names);
  }
  // A missing section reads as an empty one.
  Section Child(const char* key) {
    // Static, so it outlives every Section built on it.
    static const json kEmpty = json::object();
    auto v = Take(key);
    return Section(v ? *v : eng::JsonIn(kEmpty, in_.PathOf(key)));
  }
  // Every key of the object must have been taken.
  void Done() const {
    // Call this after all readers of the section: a key nobody has asked for counts as unknown. A
    // misspelt "fillrate" therefore fails here and does not silently leave the old fillRate in
    // force.
    in_.ForEachMember([&](const std::string& key, const eng::JsonIn& v) {
      if (std::find(taken_.begin(), taken_.end(), key) == taken_.end()) v.Fail("unknown key");
    });
  }

 private:
  std::optional<eng::JsonIn> Take(const char* key) {
    // Recorded even when the key is absent, because asking for a name is what makes it known to
    // Done.
    taken_.emplace_back(key);
    return in_.Find(key);
  }
  eng::JsonIn in_;
  std::vector<std::string> taken_;
};

// Each block reads one section and closes it with Done. A new setting needs its reader before that
// call, or files that use it are refused. An error can come after earlier sections have been
// stored, so `s` must be a scratch copy, as LoadSettingsText passes.
void Read(const eng::JsonIn& root, PlatformSettings& s) {
  Section top(root);
  {
    Section a = top.Child("app");
    a.String("applicationId", s.app.applicationId);
    a.String("versionName", s.app.versionName);
    a.Int("versionCode", s.app.versionCode);
    a.Done();
  }
  {
    MediationSettings& m = s.mediation;
    Section a = top.Child("mediation");
    a.String("sdkKey", m.sdkKey);
    a.String("interstitialAdUnitId", m.interstitialAdUnitId);
    a.String("rewardedAdUnitId", m.rewardedAdUnitId);
    a.String("bannerAdUnitId", m.bannerAdUnitId);
    a.String("rewardedInterstitialAdUnitId", m.rewardedInterstitialAdUnitId);
    a.String("mrecAdUnitId", m.mrecAdUnitId);
    a.String("platformName", m.platformName);
    a.Number("initDelaySeconds", m.initDelaySeconds);
    a.Number("fillRate", m.fillRate);
    a.Number("loadLatencySeconds", m.loadLatencySeconds);
    a.IntList("loadFailureCodes", m.loadFailureCodes);
    a.Number("displayFailureRate", m.displayFailureRate);
    a.Number("interstitialRevenue", m.interstitialRevenue);
    a.Number("rewardedRevenue", m.rewardedRevenue);
    a.Number("bannerRevenue", m.bannerRevenue);
    a.Number("interstitialSeconds", m.interstitialSeconds);
    a.Number("rewardedSeconds", m.rewardedSeconds);
    a.Number("bannerRefreshSeconds", m.bannerRefreshSeconds);
    a.String("countryCode", m.countryCode);
    a.String("networkName", m.networkName);
    // The appOpen section repeats these three names; a new policy must be added to both lists to
    // be readable in both sections.
    a.Enum("viewerPolicy", m.viewerPolicy,
           {{"watch_to_end", ViewerPolicy::WatchToEnd},
            {"close_early", ViewerPolicy::CloseEarly},
            {"interactive", ViewerPolicy::Interactive}});
    a.Number("closeAfterSeconds", m.closeAfterSeconds);
    a.Number("clickRate", m.clickRate);
    a.U64("seed", m.seed);
    a.Done();
  }
  {
    AppOpenSettings& o = s.appOpen;
    Section a = top.Child("appOpen");
    a.String("adUnitId1", o.adUnitId1);
    a.String("adUnitId2", o.adUnitId2);
    a.String("adUnitId3", o.adUnitId3);
    a.Number("initDelaySeconds", o.initDelaySeconds);
    a.Number("fillRate", o.fillRate);
    a.Number("loadLatencySeconds", o.loadLatencySeconds);
    a.IntList("loadFailureCodes", o.loadFailureCodes);
    a.StringList("noFillUnits", o.noFillUnits);
    a.Number("presentFailureRate", o.presentFailureRate);
    a.Number("adSeconds", o.adSeconds);
    a.Int64("paidMicros", o.paidMicros);
    a.String("currencyCode", o.currencyCode);
    a.Enum("viewerPolicy", o.viewerPolicy,
           {{"watch_to_end", ViewerPolicy::WatchToEnd},
            {"close_early", ViewerPolicy::CloseEarly},
            {"interactive", ViewerPolicy::Interactive}});
    a.Number("closeAfterSeconds", o.closeAfterSeconds);
    a.U64("seed", o.seed);
    a.Done();
  }
  {
    NotificationSettings& n = s.notifications;
    Section a = top.Child("notifications");
    a.Bool("statusAvailable", n.statusAvailable);
    a.Number("clockOffsetSeconds", n.clockOffsetSeconds);
    a.Number("deliveryCheckSeconds", n.deliveryCheckSeconds);
    a.Done();
  }
  {
    Section a = top.Child("analytics");
    a.String("dependencyStatus", s.analytics.dependencyStatus);
    a.Number("dependencyCheckSeconds", s.analytics.dependencyCheckSeconds);
    a.Done();
  }
  {
    RemoteConfigSettings& r = s.remoteConfig;
    Section a = top.Child("remoteConfig");
    a.String("source", r.source);
    a.Number("fetchLatencySeconds", r.fetchLatencySeconds);
    a.Number("connectTimeoutSeconds", r.connectTimeoutSeconds);
    a.Number("timeoutSeconds", r.timeoutSeconds);
    a.Int64("maxBytes", r.maxBytes);
    a.Number("throttleSeconds", r.throttleSeconds);
    a.Done();
  }
  {
    Section a = top.Child("attribution");
    a.String("devKey", s.attribution.devKey);
    a.Done();
  }
  {
    Section a = top.Child("network");
    a.Enum("reachability", s.network.reachability,
           {{"auto", ReachabilityMode::Auto},
            {"online", ReachabilityMode::Online},
            {"offline", ReachabilityMode::Offline}});
    a.Done();
  }
  {
    PromoSettings& p = s.promo;
    Section a = top.Child("promo");
    a.String("endpoint", p.endpoint);
    a.StringList("installedPackages", p.installedPackages);
    a.Number("timeoutSeconds", p.timeoutSeconds);
    a.Int64("feedMaxBytes", p.feedMaxBytes);
    a.Int64("creativeMaxBytes", p.creativeMaxBytes);
    a.Done();
  }
  // Refuses unknown section names as well. This works because each Child call above has recorded
  // its section, present or not.
  top.Done();
}

// An empty text means the value passed, here and in the two checks below. Both limits are
// included, and NaN is refused because it fails every comparison.
std::string CheckRate(const char* name, double v) {
  return v >= 0 && v <= 1 ? "" : std::string(name) + " must be between 0 and 1";
}
// Zero passes, so a delay can be switched off with 0.
std::string CheckNonNegative(const char* name, double v) {
  return v >= 0 ? "" : std::string(name) + " must not be negative";
}
// Unlike CheckNonNegative this refuses zero, which would make a duration or a size limit useless.
std::string CheckPositive(const char* name, double v) { return v > 0 ? "" : std::string(name) + " must be positive"; }

// The words accepted for analytics.dependencyStatus; the comparison is exact, so "Available" is
// refused.
const char* kAllowedDependency[] = {"available",       "missing",  "disabled", "invalid",    "permission",
                                    "update_required", "updating", "other",    "start_error"};

}  // namespace

// Returns the message of the first problem found, or an empty string when everything passes. With
// several wrong settings the order of the checks decides which one is reported, so a user may have
// to correct them one at a time.
std::string ValidateSettings(const PlatformSettings& s) {
  // Identifier forms; the values themselves never go into a message.
  const auto& m = s.mediation;
  if (!formats::IsApplicationId(s.app.applicationId))
    return "app.applicationId must be a reverse-domain id such as com.maker.game";
  if (!formats::IsVersionName(s.app.versionName)) return "app.versionName must be dotted numbers such as 1.0.3";
  if (s.app.versionCode < 1) return "app.versionCode must be at least 1";
  if (!formats::IsSdkKey(m.sdkKey)) return "mediation.sdkKey must be 86 letters, digits, '-' or '_'";
  // These three ids are required. The rewarded interstitial and medium rectangle ids are not
  // checked here and may stay empty.
  const std::pair<const char*, const std::string*> units[] = {
      {"mediation.interstitialAdUnitId", &m.interstitialAdUnitId},
      {"mediation.rewardedAdUnitId", &m.rewardedAdUnitId},
      {"mediation.bannerAdUnitId", &m.bannerAdUnitId}};
  for (auto& [name, v] : units)
    if (!formats::IsAdUnitId(*v)) return std::string(name) + " must be 16 hexadecimal digits";
  if (!formats::IsLowerWord(m.platformName)) return "mediation.platformName must be one lower-case word";
  if (!formats::IsDevKey(s.attribution.devKey)) return "attribution.devKey must be 22 letters and digits";
  const auto& o = s.appOpen;
  const std::pair<const char*, const std::string*> appOpenUnits[] = {
      {"appOpen.adUnitId1", &o.adUnitId1}, {"appOpen.adUnitId2", &o.adUnitId2}, {"appOpen.adUnitId3", &o.adUnitId3}};
  for (auto& [name, v] : appOpenUnits) {
    // Has its own message, so that a forgotten id reads differently from a mistyped one.
    if (v->empty()) return std::string(name) + " is missing";
    if (!formats::IsAppOpenAdUnitId(*v))
      return std::string(name) + " must be ca-app-pub- with 16 digits, a slash and 10 digits";
  }
  // Compared with the ids after merging: an override that changes adUnitId1 but inherits a
  // noFillUnits entry with the old id is refused. An empty list passes.
  for (const std::string& u : o.noFillUnits)
    if (u != o.adUnitId1 && u != o.adUnitId2 && u != o.adUnitId3)
      return "appOpen.noFillUnits must list only the three app-open ad unit ids";

  // The whole list is built before the loop starts, so all these checks run, and the first
  // non-empty text in list order is returned.
  for (const std::string& e :
       {CheckNonNegative("mediation.initDelaySeconds", m.initDelaySeconds),
        CheckRate("mediation.fillRate", m.fillRate),
        CheckNonNegative("mediation.loadLatencySeconds", m.loadLatencySeconds),
        CheckRate("mediation.displayFailureRate", m.displayFailureRate),
        CheckNonNegative("mediation.interstitialRevenue", m.interstitialRevenue),
        CheckNonNegative("mediation.rewardedRevenue", m.rewardedRevenue),
        CheckNonNegative("mediation.bannerRevenue", m.bannerRevenue),
        CheckPositive("mediation.interstitialSeconds", m.interstitialSeconds),
        CheckPositive("mediation.rewardedSeconds", m.rewardedSeconds),
        CheckPositive("mediation.bannerRefreshSeconds", m.bannerRefreshSeconds),
        CheckNonNegative("mediation.closeAfterSeconds", m.closeAfterSeconds),
        CheckRate("mediation.clickRate", m.clickRate),
        CheckNonNegative("appOpen.initDelaySeconds", o.initDelaySeconds),
        CheckRate("appOpen.fillRate", o.fillRate),
        CheckNonNegative("appOpen.loadLatencySeconds", o.loadLatencySeconds),
        CheckRate("appOpen.presentFailureRate", o.presentFailureRate),
        CheckPositive("appOpen.adSeconds", o.adSeconds),
        CheckNonNegative("appOpen.paidMicros", static_cast<double>(o.paidMicros)),
        CheckNonNegative("appOpen.closeAfterSeconds", o.closeAfterSeconds),
        CheckPositive("notifications.deliveryCheckSeconds", s.notifications.deliveryCheckSeconds),
        CheckNonNegative("analytics.dependencyCheckSeconds", s.analytics.dependencyCheckSeconds),
        CheckNonNegative("remoteConfig.fetchLatencySeconds", s.remoteConfig.fetchLatencySeconds),
        CheckPositive("remoteConfig.connectTimeoutSeconds", s.remoteConfig.connectTimeoutSeconds),
        CheckPositive("remoteConfig.timeoutSeconds", s.remoteConfig.timeoutSeconds),
        CheckPositive("remoteConfig.maxBytes", static_cast<double>(s.remoteConfig.maxBytes)),
        CheckNonNegative("remoteConfig.throttleSeconds", s.remoteConfig.throttleSeconds),
        CheckPositive("promo.timeoutSeconds", s.promo.timeoutSeconds),
        CheckPositive("promo.feedMaxBytes", static_cast<double>(s.promo.feedMaxBytes)),
        CheckPositive("promo.creativeMaxBytes", static_cast<double>(s.promo.creativeMaxBytes))}) {
    if (!e.empty()) return e;
  }
  // An explicit [] in a file replaces the inherited list and is caught here.
  if (m.loadFailureCodes.empty()) return "mediation.loadFailureCodes must list at least one code";
  if (!formats::IsCountryCode(m.countryCode)) return "mediation.countryCode must be two capital letters";
  if (m.networkName.empty()) return "mediation.networkName must not be empty";
  if (o.loadFailureCodes.empty()) return "appOpen.loadFailureCodes must list at least one code";
  if (!formats::IsCurrencyCode(o.currencyCode)) return "appOpen.currencyCode must be three capital letters";
  bool known = false;
  // The left side is a std::string, so this compares the text and not the addresses.
  for (const char* d : kAllowedDependency) known |= s.analytics.dependencyStatus == d;
  if (!known) return "analytics.dependencyStatus is not a known status";
  const std::string& src = s.remoteConfig.source;
  if (src.find("://") != std::string::npos && !src.starts_with("http://") && !src.starts_with("https://"))
    return "remoteConfig.source must be a file path or an http/https URL";
  const std::string& ep = s.promo.endpoint;
  // Empty is accepted, but unlike the source above a plain path is not.
  if (!ep.empty() && !ep.starts_with("http://") && !ep.starts_with("https://"))
    return "promo.endpoint must be an http/https URL";
  return "";
}

// `settings` is input as well as output: it supplies the values of keys the text leaves out.
// `origin` only labels error messages. `baseDir` is the folder for a relative remoteConfig.source;
// when it is empty the source stays as written.
SettingsStatus LoadSettingsText(std::string_view text, const std::string& origin, PlatformSettings& settings,
                                const std::string& baseDir) {
  PlatformSettings next = settings;
  // Kept to tell a source set by this text from an inherited one, which has already been resolved
  // against the folder of an earlier file.
  const std::string previousSource = next.remoteConfig.source;
  std::string why;
  if (!eng::ReadJson(
          text, {.maxBytes = kMaxSettingsBytes}, [&](const eng::JsonIn& root) { Read(root, next); }, &why))
    return {false, origin + ": " + why};
  // A relative file source is relative to the file that named it.
  std::string& src = next.remoteConfig.source;
  // With baseDir "conf", "data/../rc.json" becomes "conf/rc.json". That result is still relative,
  // so without the first test a second file in "extra" would turn it into "extra/conf/rc.json".
  // URLs, absolute paths and an empty source are left alone.
  if (src != previousSource && !src.empty() && src.find("://") == std::string::npos && !baseDir.empty() &&
      std::filesystem::path(src).is_relative())
    src = (std::filesystem::path(baseDir) / src).lexically_normal().string();
  // Runs on the merged values, so a text can be refused for a clash with a setting it does not
  // mention itself.
  if (std::string e = ValidateSettings(next); !e.empty()) return {false, origin + ": " + e};
  settings = std::move(next);
  // A default-made status means success; the `!st` tests below rely on that.
  return {};
}

SettingsStatus LoadSettingsFile(const std::string& path, PlatformSettings& settings) {
  std::string text, why;
  if (!eng::ReadFileLimited(path, kMaxSettingsBytes, text, &why)) return {false, path + ": " + why};
  const std::string base = std::filesystem::path(path).parent_path().string();
  // A bare name such as "my.json" has an empty parent path. It becomes "." because an empty
  // baseDir would switch off the resolving of a relative source.
  return LoadSettingsText(text, path, settings, base.empty() ? "." : base);
}

SettingsStatus LoadStartupSettings(const std::string& assetsDir, const std::string& overrideFile,
                                   PlatformSettings& settings) {
  // Both files go into this copy, so when the override is refused, the default file's values do
  // not reach `settings` either.
  PlatformSettings next = settings;
  // The default file is validated before the override is read, so it has to pass without help: an
  // override cannot supply a required id that the default file lacks.
  if (SettingsStatus st = LoadSettingsFile(DefaultSettingsPath(assetsDir), next); !st) return st;
  // The argument wins; the environment variable is looked at only when the argument is empty, and
  // a variable set to an empty text counts as unset.
  std::string extra = overrideFile;
  if (extra.empty())
    if (const char* env = std::getenv("SHOOTER_SETTINGS"); env && *env) extra = env;
  // An override that is named but missing or faulty fails the whole load; there is no quiet return
  // to the defaults.
  if (!extra.empty())
    if (SettingsStatus st = LoadSettingsFile(extra, next); !st) return st;
  settings = std::move(next);
  return {};
}

std::string DefaultSettingsPath(const std::string& assetsDir) {
  // The path operator adds a separator only where one is needed: "assets" and "assets/" both give
  // "assets/settings.json".
  return (std::filesystem::path(assetsDir) / "settings.json").string();
}

}  // namespace platform
