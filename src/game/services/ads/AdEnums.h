#pragma once
// Ad formats as the show and loaded operations name them (their `adsId`).

namespace game {

struct AdEnums {
  enum ShowType : int {
    NO_AD = 0,  // nothing is shown; the closed listener fires at once
    INTERSTITIAL = 1,
    VIDEO_REWARD = 2,
    BANNER = 3,               // not handled by the show/loaded operations
    INTERSTITIAL_REWARD = 4,  // not handled by the show/loaded operations
  };
};

}  // namespace game
