#pragma once
// The advertising service as the rest of the game sees it, and the kinds of
// service the registry (SdkManager) knows.
#include <functional>
#include <string>

#include "game/core/Enums.h"

namespace game {

enum class ServiceType {
  SDK_MANAGER = 0,
  ADVERTISEMENT = 1,
  BUBBLE_ADVERTISEMENT = 2,
  MORE_GAME = 3,
  AUTHENTICATION = 4,
  LEADERBOARD = 5,
  PAYMENT = 6,
  REMOTE_DATA = 7,
  PLAYER_DATA = 8,
  TRACKING = 9,
  LOCATION = 10,
};

// Anything the registry can hold.
class IService {
 public:
  virtual ~IService() = default;
};

// Slots the registry has but nothing in the game fills.
class IBubbleAdManager : public virtual IService {};
class IMoreGamesManager : public virtual IService {};

using AdCallback = std::function<void()>;
using RewardCallback = std::function<void(int)>;

class IAdsManager : public virtual IService {
 public:
  // Replaces the four full-screen listeners at once (absent ones become empty).
  virtual void RegisterInterstitialListener(AdCallback onOpened, AdCallback onClosed, AdCallback onLeavingApplication,
                                            RewardCallback onGetReward) = 0;
  // Loads a format on request (unsupported by the game's facade).
  virtual void LoadInterstitial(int adsId, bool isRefresh) = 0;
  // Shows the format `adsId` (AdEnums::ShowType) under a placement; false when
  // it is not loaded or not a format shown here.
  virtual bool ShowInterstitial(const std::string& _placement, int adsId) = 0;
  // Registers the listeners on the registered service, then shows.
  virtual bool ShowInterstitial(const std::string& _placement, int adsId, AdCallback onOpened, AdCallback onClosed,
                                AdCallback onLeavingApplication, RewardCallback onGetReward) = 0;
  virtual bool HideInterstitial(int adsId) = 0;
  // Whether the format is ready; asks for a load when it is not.
  virtual bool IsInterstitialLoaded(int adsId) = 0;
  // Back button while an ad shows (unsupported by the game's facade).
  virtual bool OnBack() = 0;
  // The one way to ask for a rewarded video; see AdManager.
  virtual RewardAdStatus ShowAdsReward(RewardCallback OnRewarded, const std::string& _placement, bool isAutoLog) = 0;
  virtual void RegisterBannerListener(AdCallback onOpened, AdCallback onClosed, AdCallback onLeavingApplication) = 0;
  virtual bool ShowBanner(int bannerId) = 0;
  virtual bool HideBanner(int bannerId) = 0;
  virtual int GetBannerWidth() = 0;
  virtual int GetBannerHeight() = 0;
};

}  // namespace game
