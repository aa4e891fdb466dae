/*
 * Configures the attribution SDK and starts it in one pass: the debug flag first, then
 * initialisation with the developer key, then the start call. Without an installed SDK it logs a
 * warning and leaves.
 */
#include "game/services/analytics/AttributionStartup.h"

#include "engine/core/Log.h"
#include "game/services/analytics/OrvexConfig.h"
#include "platform/Platform.h"

namespace game {

void AttributionStartup::Start() {
  platform::IAttribution* sdk = platform::Platform::Attribution();
  if (!sdk) {
    eng::Log::Warning("attribution: no SDK installed");
    return;
  }
  sdk->SetIsDebug(isDebug);
  if (getConversionData) {
    sdk->InitSdk(
        OrvexConfig::AttributionDevKey(),
        [](const platform::AttributionValues& data) {
          std::string text;
          // The separator is empty only before the first pair, giving "a: 1, b: 2".
          for (auto& [k, v] : data) text += eng::Str(text.empty() ? "" : ", ", k, ": ", v);
          eng::Log::Info("attribution conversion data: " + text);
        },
        [](const std::string& error) { eng::Log::Info("attribution conversion data failed: " + error); });
  } else {
    sdk->InitSdk(OrvexConfig::AttributionDevKey());
  }
  sdk->StartSdk();
}

}  // namespace game
