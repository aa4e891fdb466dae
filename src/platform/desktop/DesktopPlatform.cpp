#include "platform/desktop/DesktopPlatform.h"

#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopAppOpenAdSdk.h"
#include "platform/desktop/DesktopAttribution.h"
#include "platform/desktop/DesktopMediationSdk.h"
#include "platform/desktop/DesktopNetworkReachability.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/DesktopRemoteConfig.h"
#include "platform/desktop/MainLoop.h"
#include "platform/desktop/media/DesktopPackageManager.h"
#include "platform/desktop/media/FfmpegVideoPlayer.h"
#include "platform/desktop/media/StbImageDecoder.h"

namespace platform {

PlatformFactory DesktopPlatform::Factory(const PlatformServices& devices) {
  return [devices](eng::Engine& engine, const PlatformSettings& settings,
                   const std::string& dataDir) -> std::unique_ptr<PlatformBackend> {
    return std::make_unique<DesktopPlatform>(engine, settings, dataDir, devices);
  };
}

DesktopPlatform::DesktopPlatform(eng::Engine& engine, PlatformSettings settings, const std::string& dataDir,
                                 const PlatformServices& devices)
    : settings_(std::move(settings)), devices_(devices) {
  ServiceFiles dir(dataDir);
  loop_ = std::make_unique<MainLoop>(engine);
  mediation_ = std::make_unique<DesktopMediationSdk>(*loop_, settings_.mediation);
  analytics_ = std::make_unique<DesktopAnalytics>(*loop_, dir, settings_.analytics);
  remoteConfig_ = std::make_unique<DesktopRemoteConfig>(*loop_, dir, settings_.remoteConfig);
  attribution_ = std::make_unique<DesktopAttribution>(*loop_, dir);
  network_ = std::make_unique<DesktopNetworkReachability>(settings_.network.reachability);
  packages_ = std::make_unique<DesktopPackageManager>(settings_.promo.installedPackages);
  images_ = std::make_unique<StbImageDecoder>();
  videos_ = std::make_unique<FfmpegVideoPlayerFactory>();
  http_ = std::make_shared<CurlHttpClient>();
  dataDir_ = dir.root();
  appOpen_ = std::make_unique<DesktopAppOpenAdSdk>(*loop_, settings_.appOpen);
  notifications_ = std::make_unique<DesktopNotifications>(*loop_, dir, settings_.notifications);
  Platform::Install(services());
}

DesktopPlatform::~DesktopPlatform() {
  if (Platform::Services().mediation == mediation_.get()) Platform::Uninstall();
}

PlatformServices DesktopPlatform::services() {
  PlatformServices s;
  s.mediation = mediation_.get();
  s.analytics = analytics_.get();
  s.remoteConfig = remoteConfig_.get();
  s.attribution = attribution_.get();
  s.network = network_.get();
  s.settings = &settings_;
  s.review = devices_.review ? devices_.review : &review_;
  s.urlOpener = devices_.urlOpener;
  s.opensMarketLinks = devices_.opensMarketLinks;
  s.vibration = devices_.vibration ? devices_.vibration : &vibration_;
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
