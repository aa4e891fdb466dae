#pragma once
// The browser backend: the desktop stand-ins for the services a browser has
// no SDK for (ads, analytics, remote configuration, attribution,
// notifications, packages), with the page's own HTTP (fetch), video element,
// link opener and vibration.
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/PlatformBackend.h"
#include "platform/Settings.h"
#include "platform/web/WebPage.h"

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
class DesktopNetworkReachability;
class DesktopPackageManager;
class StbImageDecoder;
class DesktopReviewService;

class WebPlatform final : public PlatformBackend {
 public:
  // The factory start-up calls (EntryOptions::platform).
  static PlatformFactory Factory();

  WebPlatform(eng::Engine& engine, PlatformSettings settings, const std::string& dataDir);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  PlatformServices services() override;

 private:
  PlatformSettings settings_;
  std::unique_ptr<MainLoop> loop_;
  std::shared_ptr<IHttpClient> http_;
  std::unique_ptr<DesktopMediationSdk> mediation_;
  std::unique_ptr<DesktopAnalytics> analytics_;
  std::unique_ptr<DesktopRemoteConfig> remoteConfig_;
  std::unique_ptr<DesktopAttribution> attribution_;
  std::unique_ptr<DesktopNetworkReachability> network_;
  std::unique_ptr<DesktopReviewService> review_;
  web::WebUrlOpener opener_;
  web::WebVibration vibration_;
  std::unique_ptr<DesktopPackageManager> packages_;
  std::unique_ptr<StbImageDecoder> images_;
  std::unique_ptr<IVideoPlayerFactory> videos_;
  std::string dataDir_;
  std::unique_ptr<DesktopAppOpenAdSdk> appOpen_;
  std::unique_ptr<DesktopNotifications> notifications_;
};

}  // namespace platform
