#pragma once
// The outside services the game reaches, as one set, and the one way to
// install them: start-up builds the desktop set (DesktopPlatform, with the
// app's device services laid over it) and installs it once; a test swaps in
// fakes with ScopedPlatformServices. Game code asks Platform::Mediation()
// etc. and gets null when nothing is installed; the review and vibration
// fronts (store/InAppReview.h, the game's Vibration) fall back to desktop
// stand-ins then.
#include <memory>
#include <string>

#include "platform/AnalyticsService.h"
#include "platform/AppOpenAdSdk.h"
#include "platform/Attribution.h"
#include "platform/MediationSdk.h"
#include "platform/NetworkReachability.h"
#include "platform/NotificationService.h"
#include "platform/RemoteConfigService.h"
#include "platform/ReviewService.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "platform/Vibration.h"
#include "platform/media/ImageDecoder.h"
#include "platform/media/PackageManager.h"
#include "platform/media/VideoPlayer.h"

namespace eng {
class Engine;
}

namespace platform {

class MainLoop;
class DesktopMediationSdk;
class DesktopAnalytics;
class DesktopRemoteConfig;
class DesktopAttribution;
class DesktopAppOpenAdSdk;
class DesktopNotifications;

struct PlatformServices {
  IMediationSdk* mediation = nullptr;
  IAnalytics* analytics = nullptr;
  IRemoteConfig* remoteConfig = nullptr;
  IAttribution* attribution = nullptr;
  INetworkReachability* network = nullptr;
  const PlatformSettings* settings = nullptr;
  IReviewService* review = nullptr;
  IUrlOpener* urlOpener = nullptr;  // null: links are only logged
  // Whether the opener handles "market:" links itself (a phone with a store
  // app). When false, market links are turned into the store's web page.
  bool opensMarketLinks = false;
  IVibration* vibration = nullptr;
  IPackageManager* packages = nullptr;
  IImageDecoder* images = nullptr;
  IVideoPlayerFactory* videos = nullptr;
  std::string persistentDataPath;  // the app's private files; empty: none
  IAppOpenAdSdk* appOpen = nullptr;
  INotificationService* notifications = nullptr;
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
  static IReviewService* Review() { return Services().review; }
  static IUrlOpener* UrlOpener() { return Services().urlOpener; }
  static IVibration* Vibration() { return Services().vibration; }
  static IPackageManager* Packages() { return Services().packages; }
  static IImageDecoder* Images() { return Services().images; }
  static IVideoPlayerFactory* Videos() { return Services().videos; }
  static IAppOpenAdSdk* AppOpen() { return Services().appOpen; }
  static INotificationService* Notifications() { return Services().notifications; }
  // The loaded settings; an empty set when nothing is installed.
  static const PlatformSettings& Settings();
};

// Installs a set while it lives, then puts back the set it replaced (tests
// swap one service for a fake: copy Services(), change a member, install).
class ScopedPlatformServices {
 public:
  explicit ScopedPlatformServices(const PlatformServices& services) : previous_(Platform::Services()) {
    Platform::Install(services);
  }
  ~ScopedPlatformServices() { Platform::Install(previous_); }
  ScopedPlatformServices(const ScopedPlatformServices&) = delete;
  ScopedPlatformServices& operator=(const ScopedPlatformServices&) = delete;

 private:
  PlatformServices previous_;
};

// The desktop services of one run, on one engine, with their files in
// `dataDir`. Installs itself in Platform while it lives. `devices` are the
// app's own device services (a window's link opener and vibration): the
// review, urlOpener, opensMarketLinks and vibration members it sets replace
// the desktop stand-ins.
class DesktopPlatform {
 public:
  DesktopPlatform(eng::Engine& engine, PlatformSettings settings, const std::string& dataDir,
                  const PlatformServices& devices = {});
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
  DesktopReviewService& review() { return review_; }
  DesktopVibration& vibration() { return vibration_; }
  DesktopPackageManager& packages() { return *packages_; }
  DesktopAppOpenAdSdk& appOpen() { return *appOpen_; }
  DesktopNotifications& notifications() { return *notifications_; }
  PlatformServices services();

 private:
  PlatformSettings settings_;
  std::unique_ptr<MainLoop> loop_;
  std::unique_ptr<DesktopMediationSdk> mediation_;
  std::unique_ptr<DesktopAnalytics> analytics_;
  std::unique_ptr<DesktopRemoteConfig> remoteConfig_;
  std::unique_ptr<DesktopAttribution> attribution_;
  std::unique_ptr<DesktopNetworkReachability> network_;
  DesktopReviewService review_;
  DesktopVibration vibration_;
  PlatformServices devices_;
  std::unique_ptr<DesktopPackageManager> packages_;
  std::unique_ptr<StbImageDecoder> images_;
  std::unique_ptr<IVideoPlayerFactory> videos_;
  std::string dataDir_;
  std::unique_ptr<DesktopAppOpenAdSdk> appOpen_;
  std::unique_ptr<DesktopNotifications> notifications_;
};

}  // namespace platform
