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

class StbImageDecoder;
struct StandIns;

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
  std::shared_ptr<IHttpClient> http_;
  std::unique_ptr<StandIns> standIns_;  // the desktop stand-ins, for what a browser has no SDK for
  web::WebUrlOpener opener_;
  web::WebVibration vibration_;
  std::unique_ptr<StbImageDecoder> images_;
  std::unique_ptr<IVideoPlayerFactory> videos_;
};

}  // namespace platform
