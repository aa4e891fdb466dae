/*
 * Supplies the desktop backend for booting the game and hands its concrete type back from the
 * boot.
 */
#include "DesktopServices.h"

#include <stdexcept>

namespace rig {

platform::PlatformFactory DesktopServices(const platform::PlatformServices& devices) {
  return platform::DesktopPlatform::Factory(devices);
}

platform::DesktopPlatform& Desktop(const game::content::BootResult& boot) {
  // A boot without services gives a null pointer, which casts to null and also throws.
  auto* desktop = dynamic_cast<platform::DesktopPlatform*>(boot.services.get());
  if (!desktop) throw std::logic_error("the boot has no desktop services");
  return *desktop;
}

}  // namespace rig
