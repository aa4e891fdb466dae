#pragma once
// The only place that talks to the mediation ad SDK: starts it, keeps one
// interstitial and one rewarded video loaded (reloading after every show and,
// with an exponential back-off, after failed loads), creates the bottom
// banner, forwards the reward to the facade, reports clicks and impressions
// to the attribution SDK and every paid impression to revenue reporting.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/Enums.h"
#include "game/services/analytics/ImpressionData.h"
#include "platform/MediationSdk.h"

namespace game {

class AdManager;
// Formats set up when the SDK is ready (flags; combine with |).
struct TypeAdsMax {
  enum Flags : int { Inter = 1, Banner = 2, Reward = 4, Inter_Reward = 8, MRec = 16 };
};

class MaxMediationController : public eng::Component {
  ENG_COMPONENT(MaxMediationController)
 public:
  MaxMediationController() = default;
  MaxMediationController(const MaxMediationController& o);
  ~MaxMediationController() override;

  // ---- Scene wiring ----
  eng::Ref<AdManager> adsManager;  // whose onGetReward gets the reward
  int TypeAdsUse = TypeAdsMax::Inter | TypeAdsMax::Banner | TypeAdsMax::Reward;
  // Called before a full-screen show, so that coming back from the ad does
  // not open an app-open ad (the app-open ad manager clears its IsShowAds).
  std::function<void()> onFullscreenShow;

  // ---- Identifiers (from the settings at Init; never logged) ----
  std::string MaxSdkKey;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string RewardedInterstitialAdUnitId;
  std::string BannerAdUnitId;
  std::string MRecAdUnitId;

  // ---- Back-off state ----
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  int rewardedInterstitialRetryAttempt = 0;

  // ---- Used by the facade ----
  void Init();
  void LoadInterstitial();
  bool IsLoadInterstitial() const;
  void ShowInterstitial(const std::string& placement);
  void LoadRewardedAd();
  bool IsLoadRewardedAd() const;
  void ShowRewardedAd(const std::string& placeId);
  void LoadRewardedInterstitialAd();
  bool IsRewardedInterstitialAdReady() const;
  void ShowRewardedInterstitialAd(const std::string& placeId);
  bool ShowBanner();
  void HideBanner();

  // Seconds before the reload after `attempt` consecutive failures: 2, 4, ... 64.
  static double RetryDelay(int attempt);

  void OnDestroy() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  platform::IMediationSdk* Sdk() const;
  void OnSdkInitialized();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void InitializeMRecAds();
  void ScheduleReload(bool interstitial);
  eng::Routine ReloadAfter(double seconds, bool interstitial);
  void SendRevenue(const platform::AdInfo& info, const char* format, AdFormat type);
  void SendAttribution(const char* name, const char* key, const char* value);
  void Unsubscribe();

  // Listener removals, run on destruction so the SDK never calls a dead controller.
  std::vector<std::function<void()>> unsubscribe_;
  platform::IMediationSdk* subscribedSdk_ = nullptr;
  // Filled anew on each paid impression, keeping its strings' storage.
  ImpressionData revenueData_;
};

}  // namespace game
