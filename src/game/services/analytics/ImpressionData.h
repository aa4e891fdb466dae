#pragma once
// One paid ad impression, as the mediation controller reports it.
#include <string>

namespace game {

struct ImpressionData {
  std::string CountryCode;
  std::string NetworkName;  // the network that served the ad
  std::string AdUnitIdentifier;
  std::string Placement;  // placement name the SDK reports for the impression
  double Revenue = 0;     // US dollars
  std::string AdFormat;   // "interstitial", "video_reward" or "banner"
};

}  // namespace game
