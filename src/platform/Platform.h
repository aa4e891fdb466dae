#pragma once
// The outside services the game reaches, as one set. The app builds the
// desktop set at start-up and installs it; tests install their own. Game code
// asks Platform::Mediation() etc. and gets null when nothing is installed.
#include <memory>
#include <string>

#include "platform/AnalyticsService.h"
#include "platform/Attribution.h"
#include "platform/MediationSdk.h"
#include "platform/NetworkReachability.h"
#include "platform/media/ImageDecoder.h"
#include "platform/media/PackageManager.h"
#include "platform/media/VideoPlayer.h"
#include "platform/RemoteConfigService.h"
#include "platform/Settings.h"

namespace eng {
class Engine;
}

namespace platform {

class MainLoop;
class DesktopMediationSdk;
class DesktopAnalytics;
class DesktopRemoteConfig;
class DesktopAttribution;

struct PlatformServices {
  IMediationSdk* mediation = nullptr;
  IAnalytics* analytics = nullptr;
  IRemoteConfig* remoteConfig = nullptr;
  IAttribution* attribution = nullptr;
  INetworkReachability* network = nullptr;
  const PlatformSettings* settings = nullptr;
  IPackageManager* packages = nullptr;
  IImageDecoder* images = nullptr;
  IVideoPlayerFactory* videos = nullptr;
  std::string persistentDataPath;  // the app's private files; empty: none
};

class Platform {
 public:
  // Installs a set (pointers are borrowed; keep them alive while installed).
  static void Install(const PlatformServices& services);
  static void Uninstall();
  static const PlatformServices& Services();

  static IMediationSdk* Mediation() { return Services().mediation; }
  static IAnalytics* Analytics() { return Services().analytics; }
  static IRemoteConfig* RemoteConfig() { return Services().remoteConfig; }
  static IAttribution* Attribution() { return Services().attribution; }
  static INetworkReachability* Network() { return Services().network; }
  static IPackageManager* Packages() { return Services().packages; }
  static IImageDecoder* Images() { return Services().images; }
  static IVideoPlayerFactory* Videos() { return Services().videos; }
  // The loaded settings; an empty set when nothing is installed.
  static const PlatformSettings& Settings();
};

// The desktop services of one run, on one engine, with their files in
// `dataDir`. Installs itself in Platform while it lives.
class DesktopPlatform {
 public:
  DesktopPlatform(eng::Engine& engine, PlatformSettings settings, const std::string& dataDir);
  ~DesktopPlatform();
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  PlatformSettings& settings() { return settings_; }
  MainLoop& loop() { return *loop_; }
  DesktopMediationSdk& mediation() { return *mediation_; }
  DesktopAnalytics& analytics() { return *analytics_; }
  DesktopRemoteConfig& remoteConfig() { return *remoteConfig_; }
  DesktopAttribution& attribution() { return *attribution_; }
  DesktopNetworkReachability& network() { return *network_; }
  DesktopPackageManager& packages() { return *packages_; }
  PlatformServices services() const;

 private:
  PlatformSettings settings_;
  std::unique_ptr<MainLoop> loop_;
  std::unique_ptr<DesktopMediationSdk> mediation_;
  std::unique_ptr<DesktopAnalytics> analytics_;
  std::unique_ptr<DesktopRemoteConfig> remoteConfig_;
  std::unique_ptr<DesktopAttribution> attribution_;
  std::unique_ptr<DesktopNetworkReachability> network_;
  std::unique_ptr<DesktopPackageManager> packages_;
  std::unique_ptr<StbImageDecoder> images_;
  std::unique_ptr<FfmpegVideoPlayerFactory> videos_;
  std::string dataDir_;
};

}  // namespace platform
