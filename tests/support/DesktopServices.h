#pragma once
// The desktop backend as the app builds it, for tests that boot the game:
//   cfg.platform = rig::DesktopServices();
// and Desktop(boot) to reach its stand-ins (an ad's outcome, the
// notification schedule, the remote configuration's fetch).
#include "game/content/Boot.h"
#include "platform/PlatformBackend.h"
#include "platform/desktop/DesktopPlatform.h"

namespace rig {

platform::PlatformFactory DesktopServices(const platform::PlatformServices& devices = {});

// The desktop set a boot made with DesktopServices(); throws (failing the
// test) when the boot has another backend or none.
platform::DesktopPlatform& Desktop(const game::content::BootResult& boot);

}  // namespace rig
