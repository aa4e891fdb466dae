#pragma once
// The outside services the game reaches, as one set, and the one way to
// install them: start-up installs the set of the backend the app picked
// (PlatformBackend.h) once; a test swaps in fakes with
// ScopedPlatformServices. Game code asks Platform::Mediation() etc. and gets
// null when nothing is installed; the review and vibration fronts
// (store/InAppReview.h, the game's Vibration) then answer as a device
// without a store or a vibrator would.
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
#include "platform/UrlOpener.h"
#include "platform/Vibration.h"
#include "platform/media/ImageDecoder.h"
#include "platform/media/PackageManager.h"
#include "platform/media/VideoPlayer.h"

namespace platform {

struct PlatformSettings;

class IHttpClient;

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
  // Shared: a worker thread keeps the client while a request is in flight.
  std::shared_ptr<IHttpClient> http;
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
  static std::shared_ptr<IHttpClient> Http() { return Services().http; }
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

}  // namespace platform
