/*
 * Declares the opener that puts SDL's link call behind the IUrlOpener interface.
 */
#pragma once
#include <string>

#include "platform/UrlOpener.h"

namespace platform {

// SDL_OpenURL.
class SdlUrlOpener final : public IUrlOpener {
 public:
  bool OpenUrl(const std::string& url) override;
};

}  // namespace platform
