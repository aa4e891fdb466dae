#pragma once
// The advertising facade: the one object screens and the game controller ask
// for ads. It decides what to show when a reward is asked for (the rewarded
// video, an interstitial in its place, or nothing), reports the outcome as a
// RewardAdStatus with its "Monetize_" analytics events, and calls the caller
// back when the reward is earned. The first facade created registers itself
// in SdkManager and survives scene loads; later ones destroy themselves.
//
// Reward contract for callers:
//  - ShowVideoReward / ShowInterstitialReward: an ad is on its way; the
//    callback comes later (at most once, value 1) if the viewer earns it.
//  - NoInternet: show "No Internet!"; NoVideoNoInterstitialReward: show
//    "No Video!". Nothing will come; grant nothing.
#include <string>

#include "engine/core/Component.h"
#include "game/services/ads/AdEnums.h"
#include "game/services/ads/IAdsManager.h"

namespace game {

class MaxMediationController;

class AdManager : public eng::Component, public IAdsManager, public AdEnums {
  ENG_COMPONENT(AdManager)
 public:
  AdManager() = default;
  AdManager(const AdManager& o);

  // The live facade, or null.
  static AdManager* Instance();

  // ---- Scene wiring ----
  eng::Ref<MaxMediationController> MaxMediation;

  // ---- Listeners ----
  AdCallback onLoaded;                              // declared, never invoked
  std::function<void(std::string)> onFailedToLoad;  // declared, never invoked
  AdCallback onOpening;
  AdCallback onClosed;
  AdCallback onLeavingApplication;
  RewardCallback onGetReward;  // invoked by the mediation controller with 1

  // ---- Lifecycle ----
  void Awake() override;
  void OnDestroy() override;
  // Starts the mediation SDK (the game controller, once, at its start).
  void Init();
  // Whether the rewarded video is loaded; when not, asks for the fallback
  // format (rewarded interstitial if enabled, else interstitial) to load.
  bool IsReady();

  // ---- IAdsManager ----
  void RegisterInterstitialListener(AdCallback onOpened, AdCallback onClosed, AdCallback onLeavingApplication,
                                    RewardCallback onGetReward) override;
  void LoadInterstitial(int adsId, bool isRefresh) override;  // throws: not supported
  bool ShowInterstitial(const std::string& _placement, int adsId) override;
  bool ShowInterstitial(const std::string& _placement, int adsId, AdCallback onOpened, AdCallback onClosed,
                        AdCallback onLeavingApplication, RewardCallback onGetReward) override;
  bool HideInterstitial(int adsId) override;
  bool IsInterstitialLoaded(int adsId) override;
  bool OnBack() override;  // throws: not supported
  RewardAdStatus ShowAdsReward(RewardCallback OnRewarded, const std::string& _placement, bool isAutoLog) override;
  void RegisterBannerListener(AdCallback onOpened, AdCallback onClosed, AdCallback onLeavingApplication) override;
  bool ShowBanner(int bannerId) override;
  bool HideBanner(int bannerId) override;
  int GetBannerWidth() override;   // throws: not supported
  int GetBannerHeight() override;  // throws: not supported

  // What every caller does: logs its "Monetize_" events.
  RewardAdStatus ShowAdsReward(const std::string& _placement, RewardCallback OnRewarded) {
    return ShowAdsReward(std::move(OnRewarded), _placement, true);
  }

  // ---- From the mediation controller ----
  // An interstitial shown in place of a rewarded video pays its reward when
  // the viewer closes it; a failed display pays nothing.
  void OnInterstitialClosed();
  void OnInterstitialFailedToShow();

  void Fields(eng::FieldVisitor& v) override { v("MaxMediation", MaxMediation); }

 private:
  RewardAdStatus RequestReward(RewardCallback OnRewarded, const std::string& _placement, bool isAutoLog);
  static bool NetworkReachable();
  bool registered_ = false;
  RewardCallback interstitialReward_;  // pending reward of a stand-in interstitial
};

}  // namespace game
