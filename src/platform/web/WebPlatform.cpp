#include "platform/web/WebPlatform.h"

#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopAppOpenAdSdk.h"
#include "platform/desktop/DesktopAttribution.h"
#include "platform/desktop/DesktopMediationSdk.h"
#include "platform/desktop/DesktopNetworkReachability.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/DesktopRemoteConfig.h"
#include "platform/desktop/DesktopReviewService.h"
#include "platform/desktop/MainLoop.h"
#include "platform/desktop/media/DesktopPackageManager.h"
#include "platform/desktop/media/StbImageDecoder.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/WebVideoPlayer.h"

namespace platform {

PlatformFactory WebPlatform::Factory() {
  return [](eng::Engine& engine, const PlatformSettings& settings,
            const std::string& dataDir) -> std::unique_ptr<PlatformBackend> {
    return std::make_unique<WebPlatform>(engine, settings, dataDir);
  };
}

WebPlatform::WebPlatform(eng::Engine& engine, PlatformSettings settings, const std::string& dataDir)
    : settings_(std::move(settings)) {
  ServiceFiles dir(dataDir);
  loop_ = std::make_unique<MainLoop>(engine);
  http_ = std::make_shared<FetchHttpClient>();
  mediation_ = std::make_unique<DesktopMediationSdk>(*loop_, settings_.mediation);
  analytics_ = std::make_unique<DesktopAnalytics>(*loop_, dir, settings_.analytics);
  remoteConfig_ = std::make_unique<DesktopRemoteConfig>(*loop_, dir, settings_.remoteConfig, http_);
  attribution_ = std::make_unique<DesktopAttribution>(*loop_, dir);
  network_ = std::make_unique<DesktopNetworkReachability>(settings_.network.reachability);
  packages_ = std::make_unique<DesktopPackageManager>(settings_.promo.installedPackages);
  review_ = std::make_unique<DesktopReviewService>();
  images_ = std::make_unique<StbImageDecoder>();
  videos_ = std::make_unique<WebVideoPlayerFactory>();
  dataDir_ = dir.root();
  appOpen_ = std::make_unique<DesktopAppOpenAdSdk>(*loop_, settings_.appOpen);
  notifications_ = std::make_unique<DesktopNotifications>(*loop_, dir, settings_.notifications);
  Platform::Install(services());
}

WebPlatform::~WebPlatform() {
  if (Platform::Services().mediation == mediation_.get()) Platform::Uninstall();
}

PlatformServices WebPlatform::services() {
  PlatformServices s;
  s.mediation = mediation_.get();
  s.analytics = analytics_.get();
  s.remoteConfig = remoteConfig_.get();
  s.attribution = attribution_.get();
  s.network = network_.get();
  s.settings = &settings_;
  s.review = review_.get();
  s.urlOpener = &opener_;
  s.opensMarketLinks = false;  // market links open as the store's web page
  s.vibration = &vibration_;
  s.packages = packages_.get();
  s.images = images_.get();
  s.videos = videos_.get();
  s.persistentDataPath = dataDir_;
  s.appOpen = appOpen_.get();
  s.notifications = notifications_.get();
  s.http = http_;
  return s;
}

}  // namespace platform
