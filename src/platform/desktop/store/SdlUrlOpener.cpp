/*
 * Passes an address to the system through SDL and logs a warning with SDL's reason on failure.
 */
#include "platform/desktop/store/SdlUrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace platform {

bool SdlUrlOpener::OpenUrl(const std::string& url) {
  // Zero means the request was handed over, not that a page loaded.
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  eng::Log::Warning(eng::Str("The system could not open ", url, ": ", SDL_GetError()));
  return false;
}

}  // namespace platform
