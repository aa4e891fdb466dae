#pragma once
// The system's link opener (SDL_OpenURL on desktop and Android, see
// store/StoreLink.h and desktop/store/SdlUrlOpener.h). Only StoreLink hands it links, after checking them.
#include <string>

namespace platform {

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // Hands a checked link to the system; false when the system refused it.
  virtual bool OpenUrl(const std::string& url) = 0;
};

}  // namespace platform
