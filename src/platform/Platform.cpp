#include "platform/Platform.h"

#include "platform/DesktopAnalytics.h"
#include "platform/DesktopAppOpenAdSdk.h"
#include "platform/DesktopAttribution.h"
#include "platform/DesktopMediationSdk.h"
#include "platform/DesktopNotifications.h"
#include "platform/DesktopRemoteConfig.h"
#include "platform/MainLoop.h"

namespace platform {
namespace {
PlatformServices g_services;
const PlatformSettings g_emptySettings;
}  // namespace

void Platform::Install(const PlatformServices& services) { g_services = services; }
void Platform::Uninstall() { g_services = {}; }
const PlatformServices& Platform::Services() { return g_services; }
const PlatformSettings& Platform::Settings() { return g_services.settings ? *g_services.settings : g_emptySettings; }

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
  videos_ = SystemVideoPlayerFactory();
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
  return s;
}

}  // namespace platform
