#include "platform/web/WebPlatform.h"

#include "platform/desktop/DesktopMediationSdk.h"
#include "platform/desktop/StandIns.h"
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

// Members are initialised in the order the class declares them; settings_ and http_ must stay
// declared ahead of standIns_, which is built from both.
WebPlatform::WebPlatform(eng::Engine& engine, PlatformSettings settings, const std::string& dataDir)
    : settings_(std::move(settings)),
      http_(std::make_shared<FetchHttpClient>()),
      standIns_(std::make_unique<StandIns>(engine, settings_, ServiceFiles(dataDir), http_)),
      images_(std::make_unique<StbImageDecoder>()),
      videos_(std::make_unique<WebVideoPlayerFactory>()) {
  Platform::Install(services());
}

WebPlatform::~WebPlatform() {
  // The mediation pointer tells whether the installed set is still this one; a set installed later
  // by another backend is left in place.
  if (Platform::Services().mediation == standIns_->mediation.get()) Platform::Uninstall();
}

PlatformServices WebPlatform::services() {
  PlatformServices s;
  standIns_->Fill(s);
  s.urlOpener = &opener_;
  s.opensMarketLinks = false;  // market links open as the store's web page
  s.vibration = &vibration_;
  s.images = images_.get();
  s.videos = videos_.get();
  s.http = http_;
  return s;
}

}  // namespace platform
