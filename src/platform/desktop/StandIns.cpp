#include "platform/desktop/StandIns.h"

#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopAppOpenAdSdk.h"
#include "platform/desktop/DesktopAttribution.h"
#include "platform/desktop/DesktopMediationSdk.h"
#include "platform/desktop/DesktopNetworkReachability.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/DesktopRemoteConfig.h"
#include "platform/desktop/MainLoop.h"
#include "platform/desktop/media/DesktopPackageManager.h"

namespace platform {

// The order is the order their timers join the loop in: keep it.
StandIns::StandIns(eng::Engine& engine, const PlatformSettings& s, const ServiceFiles& dir,
                   std::shared_ptr<IHttpClient> remoteHttp)
    : settings(s), dataDir(dir.root()) {
  // Members are destroyed in reverse order of declaration, so the loop outlives the services that
  // refer to it.
  loop = std::make_unique<MainLoop>(engine);
  mediation = std::make_unique<DesktopMediationSdk>(*loop, settings.mediation);
  analytics = std::make_unique<DesktopAnalytics>(*loop, dir, settings.analytics);
  remoteConfig = std::make_unique<DesktopRemoteConfig>(*loop, dir, settings.remoteConfig, std::move(remoteHttp));
  attribution = std::make_unique<DesktopAttribution>(*loop, dir);
  network = std::make_unique<DesktopNetworkReachability>(settings.network.reachability);
  packages = std::make_unique<DesktopPackageManager>(settings.promo.installedPackages);
  appOpen = std::make_unique<DesktopAppOpenAdSdk>(*loop, settings.appOpen);
  notifications = std::make_unique<DesktopNotifications>(*loop, dir, settings.notifications);
}

// Defined here because deleting the unique_ptr members needs complete types, which the header only
// forward-declares.
StandIns::~StandIns() = default;

void StandIns::Fill(PlatformServices& s) {
  s.mediation = mediation.get();
  s.analytics = analytics.get();
  s.remoteConfig = remoteConfig.get();
  s.attribution = attribution.get();
  s.network = network.get();
  s.settings = &settings;
  s.review = &review;
  s.packages = packages.get();
  s.persistentDataPath = dataDir;
  s.appOpen = appOpen.get();
  s.notifications = notifications.get();
}

}  // namespace platform
