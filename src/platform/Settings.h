#pragma once
// Settings of the outside services: identifiers of the accounts the game
// reports to and the behaviour of the desktop stand-ins (latency, fill,
// failures). They come from assets/settings.json, optionally overlaid by the
// file given with --settings; identifiers never appear as literals in code and
// are never written to the log.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How a headless run (no one at the screen) treats a full-screen ad.
enum class ViewerPolicy {
  WatchToEnd,   // waits for the countdown, then closes (rewarded ads pay)
  CloseEarly,   // closes after closeAfterSeconds (rewarded ads do not pay)
  Interactive,  // a person closes it through the overlay (windowed runs)
};

// Forced network state; Auto asks the operating system.
enum class ReachabilityMode { Auto, Online, Offline };

struct AppSettings {
  std::string applicationId;  // reverse-domain store id, e.g. com.maker.game
  std::string versionName;    // e.g. 1.0.3
  int versionCode = 0;        // integer build number, >= 1
};

struct MediationSettings {
  // Identifiers (forms checked on load).
  std::string sdkKey;                        // 86 letters, digits, '-' or '_'
  std::string interstitialAdUnitId;          // 16 hex digits
  std::string rewardedAdUnitId;              // 16 hex digits
  std::string bannerAdUnitId;                // 16 hex digits
  std::string rewardedInterstitialAdUnitId;  // free text; a placeholder never fills
  std::string mrecAdUnitId;                  // empty: no medium rectangle
  std::string platformName;                  // lower-case vendor word reported with revenue

  // Behaviour of the desktop SDK.
  double initDelaySeconds = 1.0;           // real seconds until the initialised event, >= 0
  double fillRate = 1.0;                   // chance a load fills, 0..1
  double loadLatencySeconds = 0.5;         // real seconds per load, >= 0
  std::vector<int> loadFailureCodes{204};  // codes a failed load reports (drawn in turn)
  double displayFailureRate = 0.0;         // chance a show fails to display, 0..1
  double interstitialRevenue = 0.01;       // US dollars per impression, >= 0
  double rewardedRevenue = 0.02;
  double bannerRevenue = 0.0005;
  double interstitialSeconds = 5.0;  // countdown of a full-screen ad, > 0
  double rewardedSeconds = 15.0;
  double bannerRefreshSeconds = 30.0;  // banner reload period, > 0
  std::string countryCode = "US";      // two letters
  std::string networkName = "DesktopNetwork";
  ViewerPolicy viewerPolicy = ViewerPolicy::WatchToEnd;
  double closeAfterSeconds = 2.0;  // CloseEarly: seconds before closing, >= 0
  double clickRate = 0.0;          // headless: chance the viewer clicks an ad, 0..1
  uint64_t seed = 1;               // fill/failure draws are reproducible
};

struct AnalyticsSettings {
  // Dependency check result: "available" or one of the unavailable states
  // ("missing", "disabled", "invalid", "permission", "update_required",
  // "updating", "other"); "start_error" makes starting the check fail.
  std::string dependencyStatus = "available";
  double dependencyCheckSeconds = 0.3;  // real seconds until the check reports, >= 0
};

struct RemoteConfigSettings {
  // Where fetched values come from: empty (nothing on the server), a local
  // JSON file (relative to the settings file) or an http/https URL.
  std::string source;
  double fetchLatencySeconds = 0.2;    // extra real seconds per fetch, >= 0
  double connectTimeoutSeconds = 5.0;  // HTTP connect time-out, > 0
  double timeoutSeconds = 10.0;        // HTTP whole-request time-out, > 0
  int64_t maxBytes = 64 * 1024;        // largest accepted response, > 0
  double throttleSeconds = 0.0;        // > 0: every fetch reports throttled for that long
};

struct AttributionSettings {
  std::string devKey;  // 22 letters and digits
};

struct NetworkSettings {
  ReachabilityMode reachability = ReachabilityMode::Auto;
};

// The more-games feed and its creatives.
struct PromoSettings {
  std::string endpoint;                        // http(s) URL of the feed, path included; empty: no feed is asked for
  std::vector<std::string> installedPackages;  // desktop: application ids that count as installed
  double timeoutSeconds = 10.0;                // whole request, feed or creative, > 0
  int64_t feedMaxBytes = 256 * 1024;           // largest accepted feed, > 0
  int64_t creativeMaxBytes = 8 * 1024 * 1024;  // largest accepted image or video, > 0
};

struct PlatformSettings {
  AppSettings app;
  MediationSettings mediation;
  AnalyticsSettings analytics;
  RemoteConfigSettings remoteConfig;
  AttributionSettings attribution;
  NetworkSettings network;
  PromoSettings promo;
};

struct SettingsStatus {
  bool ok = true;
  std::string error;  // "<file>: <what is wrong>" when !ok
  explicit operator bool() const { return ok; }
};

// Reads `path` and lays the keys it has over `settings` (keys it lacks keep
// their values), then checks the whole result. On failure `settings` is left
// as it was and the status names the file and the fault; the app prints it
// and exits with code 2. Unknown keys are faults too, so typos do not pass.
SettingsStatus LoadSettingsFile(const std::string& path, PlatformSettings& settings);
// The same from text; `origin` names the source in messages.
SettingsStatus LoadSettingsText(std::string_view text, const std::string& origin, PlatformSettings& settings,
                                const std::string& baseDir = {});
// Checks ranges and identifier forms; "" when all is well.
std::string ValidateSettings(const PlatformSettings& settings);

// Default settings file of the shipped assets.
std::string DefaultSettingsPath(const std::string& assetsDir);

// Start-up: the shipped defaults (<assetsDir>/settings.json), then, laid over
// them, `overrideFile` (the --settings argument) or, when that is empty, the
// file named by $SHOOTER_SETTINGS. The first fault stops and is returned.
SettingsStatus LoadStartupSettings(const std::string& assetsDir, const std::string& overrideFile,
                                   PlatformSettings& settings);

}  // namespace platform
