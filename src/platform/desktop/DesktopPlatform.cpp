#include "platform/desktop/DesktopPlatform.h"

#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopMediationSdk.h"
#include "platform/desktop/media/FfmpegVideoPlayer.h"
#include "platform/desktop/media/StbImageDecoder.h"

namespace platform {

PlatformFactory DesktopPlatform::Factory(const PlatformServices& devices) {
  // `devices` is captured by copy, so the caller's struct need not outlive the factory.
  return [devices](eng::Engine& engine, const PlatformSettings& settings,
                   const std::string& dataDir) -> std::unique_ptr<PlatformBackend> {
    return std::make_unique<DesktopPlatform>(engine, settings, dataDir, devices);
  };
}

DesktopPlatform::DesktopPlatform(eng::Engine& engine, PlatformSettings settings, const std::string& dataDir,
                                 const PlatformServices& devices)
    : settings_(std::move(settings)),
      standIns_(engine, settings_, ServiceFiles(dataDir), std::make_shared<CurlHttpClient>()),
      devices_(devices),
      images_(std::make_unique<StbImageDecoder>()),
      videos_(std::make_unique<FfmpegVideoPlayerFactory>()),
      http_(std::make_shared<CurlHttpClient>()) {
  // Comes last because services() hands out pointers to members that must exist by then.
  Platform::Install(services());
}

DesktopPlatform::~DesktopPlatform() {
  // Uninstalls only its own set: if another one was installed meanwhile, the mediation pointer
  // differs and that set stays.
  if (Platform::Services().mediation == standIns_.mediation.get()) Platform::Uninstall();
}

PlatformServices DesktopPlatform::services() {
  PlatformServices s;
  standIns_.Fill(s);
  if (devices_.review) s.review = devices_.review;
  s.urlOpener = devices_.urlOpener;
  s.opensMarketLinks = devices_.opensMarketLinks;
  s.safeAreaTop = devices_.safeAreaTop;
  s.vibration = devices_.vibration ? devices_.vibration : &vibration_;
  s.images = images_.get();
  s.videos = videos_.get();
  s.http = http_;
  return s;
}

}  // namespace platform
