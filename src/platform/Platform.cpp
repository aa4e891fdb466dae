/*
 * Keeps the installed services in one process-wide struct: Install copies it whole, Uninstall puts
 * back the null defaults, and Settings falls back to an empty object.
 */
#include "platform/Platform.h"
#include "platform/Settings.h"

namespace platform {
namespace {
PlatformServices g_services;
const PlatformSettings g_emptySettings;
}  // namespace

void Platform::Install(const PlatformServices& services) { g_services = services; }
void Platform::Uninstall() { g_services = {}; }
const PlatformServices& Platform::Services() { return g_services; }
const PlatformSettings& Platform::Settings() { return g_services.settings ? *g_services.settings : g_emptySettings; }

}  // namespace platform
