/*
 * Each getter asks the platform settings again on the call and returns its own copy, so no value
 * is kept here, and the store link is rebuilt from the current application id.
 */
#include "game/services/analytics/OrvexConfig.h"

#include "platform/Platform.h"
#include "platform/Settings.h"

namespace game {

std::string OrvexConfig::AttributionDevKey() { return platform::Platform::Settings().attribution.devKey; }
std::string OrvexConfig::ApplicationId() { return platform::Platform::Settings().app.applicationId; }
std::string OrvexConfig::VersionName() { return platform::Platform::Settings().app.versionName; }
int OrvexConfig::VersionCode() { return platform::Platform::Settings().app.versionCode; }
std::string OrvexConfig::StoreLink() { return "market://details?id=" + ApplicationId(); }

}  // namespace game
