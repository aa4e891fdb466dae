#pragma once
// The desktop backend: every outside service as a desktop stand-in that
// behaves like the real one (latency, failures, files in the data folder),
// with SDL, curl, stb and FFmpeg behind the media and network services.
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/PlatformBackend.h"
#include "platform/Settings.h"
#include "platform/desktop/DesktopReviewService.h"
#include "platform/desktop/DesktopVibration.h"

namespace eng {
class Engine;
}

namespace platform {

class MainLoop;
class CurlHttpClient;
class DesktopMediationSdk;
class DesktopAnalytics;
class DesktopRemoteConfig;
class DesktopAttribution;
class DesktopAppOpenAdSdk;
class DesktopNotifications;
class DesktopNetworkReachability;
class DesktopPackageManager;
class StbImageDecoder;
class FfmpegVideoPlayerFactory;

// The desktop services of one run, on one engine, with their files in
// `dataDir`. Installs itself in Platform while it lives. `devices` are the
// app's own device services (a window's link opener and vibration): the
// review, urlOpener, opensMarketLinks and vibration members it sets replace
// the desktop stand-ins.
class DesktopPlatform final : public PlatformBackend {
 public:
  // The factory start-up calls (BootConfig::platform) for this set with
  // `devices` laid over it.
  static PlatformFactory Factory(const PlatformServices& devices = {});

  DesktopPlatform(eng::Engine& engine, PlatformSettings settings, const std::string& dataDir,
                  const PlatformServices& devices = {});
  ~DesktopPlatform() override;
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
  PlatformServices services() override;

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
  std::unique_ptr<FfmpegVideoPlayerFactory> videos_;
  std::shared_ptr<CurlHttpClient> http_;
  std::string dataDir_;
  std::unique_ptr<DesktopAppOpenAdSdk> appOpen_;
  std::unique_ptr<DesktopNotifications> notifications_;
};

}  // namespace platform
