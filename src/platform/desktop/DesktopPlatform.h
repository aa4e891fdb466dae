#pragma once
// The desktop backend: every outside service as a desktop stand-in that
// behaves like the real one (latency, failures, files in the data folder),
// with SDL, curl, stb and FFmpeg behind the media and network services.
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/PlatformBackend.h"
#include "platform/Settings.h"
#include "platform/desktop/DesktopVibration.h"
#include "platform/desktop/StandIns.h"

namespace eng {
class Engine;
}

namespace platform {

class CurlHttpClient;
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
  MainLoop& loop() { return *standIns_.loop; }
  DesktopMediationSdk& mediation() { return *standIns_.mediation; }
  DesktopAnalytics& analytics() { return *standIns_.analytics; }
  DesktopRemoteConfig& remoteConfig() { return *standIns_.remoteConfig; }
  DesktopAttribution& attribution() { return *standIns_.attribution; }
  DesktopNetworkReachability& network() { return *standIns_.network; }
  DesktopReviewService& review() { return standIns_.review; }
  DesktopVibration& vibration() { return vibration_; }
  DesktopPackageManager& packages() { return *standIns_.packages; }
  DesktopAppOpenAdSdk& appOpen() { return *standIns_.appOpen; }
  DesktopNotifications& notifications() { return *standIns_.notifications; }
  PlatformServices services() override;

 private:
  PlatformSettings settings_;
  StandIns standIns_;
  DesktopVibration vibration_;
  PlatformServices devices_;
  std::unique_ptr<StbImageDecoder> images_;
  std::unique_ptr<FfmpegVideoPlayerFactory> videos_;
  std::shared_ptr<CurlHttpClient> http_;
};

}  // namespace platform
