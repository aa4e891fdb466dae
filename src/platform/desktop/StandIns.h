#pragma once
// The stand-ins of the services a backend has no SDK for (ads, analytics,
// remote configuration, attribution, reachability, installed packages,
// review, app-open ads, notifications), on one main loop with their files in
// one folder. The desktop and the browser backends each own one and add
// their own HTTP, media and device services.
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/ServiceFiles.h"
#include "platform/Settings.h"
#include "platform/desktop/DesktopReviewService.h"

namespace eng {
class Engine;
}

namespace platform {

class IHttpClient;
class MainLoop;
class DesktopMediationSdk;
class DesktopAnalytics;
class DesktopRemoteConfig;
class DesktopAttribution;
class DesktopAppOpenAdSdk;
class DesktopNotifications;
class DesktopNetworkReachability;
class DesktopPackageManager;

struct StandIns {
  // `settings` must outlive the stand-ins; `remoteHttp` fetches remote values.
  StandIns(eng::Engine& engine, const PlatformSettings& settings, const ServiceFiles& dir,
           std::shared_ptr<IHttpClient> remoteHttp);
  ~StandIns();
  StandIns(const StandIns&) = delete;
  StandIns& operator=(const StandIns&) = delete;

  // Sets the members of `s` these services fill (and the settings and data folder).
  void Fill(PlatformServices& s);

  const PlatformSettings& settings;
  std::string dataDir;
  std::unique_ptr<MainLoop> loop;
  std::unique_ptr<DesktopMediationSdk> mediation;
  std::unique_ptr<DesktopAnalytics> analytics;
  std::unique_ptr<DesktopRemoteConfig> remoteConfig;
  std::unique_ptr<DesktopAttribution> attribution;
  std::unique_ptr<DesktopNetworkReachability> network;
  std::unique_ptr<DesktopPackageManager> packages;
  DesktopReviewService review;
  std::unique_ptr<DesktopAppOpenAdSdk> appOpen;
  std::unique_ptr<DesktopNotifications> notifications;
};

}  // namespace platform
