/*
 * Runs the mediation SDK's ads for the game: it starts the SDK and, once the SDK reports itself
 * initialised, hooks up and loads the formats chosen in TypeAdsUse. From then on events drive a
 * cycle for interstitials and rewarded videos: load, show on request, load the next after the ad
 * closes or fails to display, and retry a failed load after a growing delay. Handlers also pass
 * results to adsManager, the trace, and the revenue and attribution reports. Listeners are
 * recorded in unsubscribe_ as they are added, so that Unsubscribe can take them off again.
 */
#include "game/services/ads/MaxMediationController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/core/DebugCustom.h"
#include "game/core/Trace.h"
#include "game/data/Profile.h"
#include "game/services/ads/AdManager.h"
#include "game/services/analytics/AnalyticsRevenueAds.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

namespace game {
namespace {

// The phases sent from the handlers below are "shown", "closed" and, for rewarded videos,
// "rewarded".
void TraceAd(std::string_view phase, const platform::AdInfo& info) {
  trace::Emit(trace::Kind::Ad, {{"phase", phase}, {"format", info.AdFormat}, {"placement", info.Placement}});
}

}  // namespace

namespace {

// Adds a listener and remembers how to take it off again.
template <class E, class F>
void Subscribe(std::vector<std::function<void()>>& off, E& event, F&& fn) {
  const eng::ListenerId id = event.Add(std::forward<F>(fn));
  // The stored function refers to the event itself, not a copy, so it may run only while the SDK
  // that owns the event exists.
  off.push_back([&event, id] { event.Remove(id); });
}

}  // namespace

// Copies the set-up but not the subscriptions: the handlers capture the source's `this`, so a copy
// has to call Init to get its own.
MaxMediationController::MaxMediationController(const MaxMediationController& o)
    : eng::Component(o), adsManager(o.adsManager), TypeAdsUse(o.TypeAdsUse), onFullscreenShow(o.onFullscreenShow) {}

MaxMediationController::~MaxMediationController() { Unsubscribe(); }

void MaxMediationController::OnDestroy() { Unsubscribe(); }

// Removes the listeners if the SDK they were added to is still the installed one; otherwise their
// events may be gone, and the records are dropped without being run. Calling it again does
// nothing, which lets OnDestroy, the destructor and Init all use it.
void MaxMediationController::Unsubscribe() {
  // The SDK outlives scenes only while the platform is installed.
  if (subscribedSdk_ && platform::Platform::Mediation() == subscribedSdk_)
    for (auto& off : unsubscribe_) off();
  unsubscribe_.clear();
  subscribedSdk_ = nullptr;
}

void MaxMediationController::Fields(eng::FieldVisitor& v) {
  v("adsManager", adsManager);
  v("TypeAdsUse", TypeAdsUse);
}

// Looked up on each call, so a platform that has been removed shows up as null here instead of as
// a stale pointer.
platform::IMediationSdk* MaxMediationController::Sdk() const { return platform::Platform::Mediation(); }

// Seconds to wait before retry number `attempt`: 1 gives 2, 2 gives 4, 3 gives 8, and from 6 on it
// stays at 64.
double MaxMediationController::RetryDelay(int attempt) { return std::pow(2.0, std::min(6, attempt)); }

// ---------------------------------------------------------------- start-up

void MaxMediationController::Init() {
  platform::IMediationSdk* sdk = Sdk();
  if (!sdk) {
    eng::Log::Error("mediation SDK missing; no ads this run");
    return;
  }
  const platform::MediationSettings& ids = platform::Platform::Settings().mediation;
  MaxSdkKey = ids.sdkKey;
  InterstitialAdUnitId = ids.interstitialAdUnitId;
  RewardedAdUnitId = ids.rewardedAdUnitId;
  RewardedInterstitialAdUnitId = ids.rewardedInterstitialAdUnitId;
  BannerAdUnitId = ids.bannerAdUnitId;
  MRecAdUnitId = ids.mrecAdUnitId;

  // Drops the listeners of an earlier Init, so that a second call does not leave each event
  // handled twice.
  Unsubscribe();
  subscribedSdk_ = sdk;
  // The listener, the user id and the key are all in place before InitializeSdk, so the completion
  // is caught even if it fires during that call.
  Subscribe(unsubscribe_, sdk->OnSdkInitializedEvent(),
            [this](const platform::SdkConfiguration&) { OnSdkInitialized(); });
  platform::IAttribution* attribution = platform::Platform::Attribution();
  sdk->SetUserId(attribution ? attribution->GetDeviceId() : std::string());
  sdk->SetSdkKey(MaxSdkKey);
  sdk->InitializeSdk();
}

void MaxMediationController::OnSdkInitialized() {
  eng::Log::Info("Mediation SDK is initialized, start loading ads");
  // TypeAdsUse is a set of bit flags, each tested on its own, so several formats can start
  // together.
  if (TypeAdsUse & TypeAdsMax::Inter) InitializeInterstitialAds();
  if (TypeAdsUse & TypeAdsMax::Reward) InitializeRewardedAds();
  if (TypeAdsUse & TypeAdsMax::Inter_Reward) LoadRewardedInterstitialAd();
  if (TypeAdsUse & TypeAdsMax::Banner) InitializeBannerAds();
  if (TypeAdsUse & TypeAdsMax::MRec) InitializeMRecAds();
}

// ---------------------------------------------------------------- interstitial

void MaxMediationController::InitializeInterstitialAds() {
  platform::FullscreenAdEvents& ev = Sdk()->Interstitial();
  // A load that succeeds ends the back-off: the next failure waits 2 seconds again.
  Subscribe(unsubscribe_, ev.OnAdLoadedEvent,
            [this](const std::string&, const platform::AdInfo&) { interstitialRetryAttempt = 0; });
  Subscribe(unsubscribe_, ev.OnAdLoadFailedEvent,
            [this](const std::string&, const platform::AdErrorInfo&) { ScheduleReload(true); });
  // An ad that could not be displayed is replaced by loading another at once, without the
  // back-off, which is for failed loads. adsManager hears of the failure first.
  Subscribe(unsubscribe_, ev.OnAdDisplayFailedEvent,
            [this](const std::string&, const platform::AdErrorInfo&, const platform::AdInfo&) {
              if (adsManager) adsManager->OnInterstitialFailedToShow();
              LoadInterstitial();
            });
  Subscribe(unsubscribe_, ev.OnAdHiddenEvent, [this](const std::string&, const platform::AdInfo& info) {
    TraceAd("closed", info);
    DebugCustom::Log("Interstitial dismissed");
    if (adsManager) adsManager->OnInterstitialClosed();
    LoadInterstitial();
  });
  Subscribe(unsubscribe_, ev.OnAdClickedEvent, [this](const std::string&, const platform::AdInfo&) {
    interstitialRetryAttempt = 0;
    SendAttribution("event_interstitial_ad_clicked", "interstitial_ad_clicked", "interstitial_ad_clicked");
  });
  Subscribe(unsubscribe_, ev.OnAdRevenuePaidEvent, [this](const std::string&, const platform::AdInfo& info) {
    eng::Log::Info("Interstitial revenue paid");
    SendRevenue(info, "interstitial", AdFormat::interstitial);
  });
  Subscribe(unsubscribe_, ev.OnAdDisplayedEvent, [this](const std::string&, const platform::AdInfo& info) {
    TraceAd("shown", info);
    eng::Log::Info("InterstitialDisplayedEvent");
    SendAttribution("event_interstitial_ad_impression", "event_interstitial_ad_impression",
                    "event_interstitial_ad_impression");
  });
  // Comes after the subscriptions, so the result of this first load reaches the handlers above.
  LoadInterstitial();
}

void MaxMediationController::LoadInterstitial() {
  if (platform::IMediationSdk* sdk = Sdk()) sdk->LoadInterstitial(InterstitialAdUnitId);
}

bool MaxMediationController::IsLoadInterstitial() const {
  platform::IMediationSdk* sdk = Sdk();
  return sdk && sdk->IsInterstitialReady(InterstitialAdUnitId);
}

// Does nothing when no ad is ready and does not tell the caller, who can ask IsLoadInterstitial
// first. onFullscreenShow runs just before the SDK call and only when an ad is ready, so whatever
// it sets is in place before the ad appears.
void MaxMediationController::ShowInterstitial(const std::string& placement) {
  if (!IsLoadInterstitial()) return;
  if (onFullscreenShow) onFullscreenShow();
  Sdk()->ShowInterstitial(InterstitialAdUnitId, placement);
}

// ---------------------------------------------------------------- rewarded video

void MaxMediationController::InitializeRewardedAds() {
  platform::RewardedAdEvents& ev = Sdk()->Rewarded();
  Subscribe(unsubscribe_, ev.OnAdLoadedEvent, [this](const std::string&, const platform::AdInfo&) {
    eng::Log::Info("Rewarded ad loaded");
    rewardedRetryAttempt = 0;
  });
  Subscribe(unsubscribe_, ev.OnAdLoadFailedEvent,
            [this](const std::string&, const platform::AdErrorInfo&) { ScheduleReload(false); });
  Subscribe(unsubscribe_, ev.OnAdDisplayFailedEvent,
            [this](const std::string&, const platform::AdErrorInfo&, const platform::AdInfo&) { LoadRewardedAd(); });
  Subscribe(unsubscribe_, ev.OnAdDisplayedEvent, [](const std::string&, const platform::AdInfo& info) {
    TraceAd("shown", info);
    eng::Log::Info("Rewarded ad displayed");
  });
  Subscribe(unsubscribe_, ev.OnAdClickedEvent, [this](const std::string&, const platform::AdInfo&) {
    DebugCustom::Log("Rewarded ad clicked");
    SendAttribution("event_video_reward_clicked", "clicked_video", "clicked_video");
  });
  // Closing pays nothing by itself; the reward comes through its own event below.
  Subscribe(unsubscribe_, ev.OnAdHiddenEvent, [this](const std::string&, const platform::AdInfo& info) {
    TraceAd("closed", info);
    eng::Log::Info("Rewarded ad dismissed");
    LoadRewardedAd();
  });
  // The amount in the SDK's reward is ignored: the listener gets 1 for each reward event.
  Subscribe(unsubscribe_, ev.OnAdReceivedRewardEvent,
            [this](const std::string&, const platform::AdReward&, const platform::AdInfo& info) {
              TraceAd("rewarded", info);
              DebugCustom::Log("Rewarded ad received reward");
              if (adsManager && adsManager->onGetReward) {
                // Copy: the listener may register a new one while it runs.
                RewardCallback listener = adsManager->onGetReward;
                listener(1);
              }
              // Runs after the listener, and also when no listener is registered.
              Profile().SetNumberPlay(-1);
            });
  Subscribe(unsubscribe_, ev.OnAdRevenuePaidEvent, [this](const std::string&, const platform::AdInfo& info) {
    eng::Log::Info("Rewarded ad revenue paid");
    SendRevenue(info, "video_reward", AdFormat::video_rewarded);
  });
  LoadRewardedAd();
}

void MaxMediationController::LoadRewardedAd() {
  if (platform::IMediationSdk* sdk = Sdk()) sdk->LoadRewardedAd(RewardedAdUnitId);
}

bool MaxMediationController::IsLoadRewardedAd() const {
  platform::IMediationSdk* sdk = Sdk();
  return sdk && sdk->IsRewardedAdReady(RewardedAdUnitId);
}

// Follows the same steps as ShowInterstitial: a silent return when nothing is ready, then the
// hook, then the SDK.
void MaxMediationController::ShowRewardedAd(const std::string& placeId) {
  if (!IsLoadRewardedAd()) return;
  if (onFullscreenShow) onFullscreenShow();
  Sdk()->ShowRewardedAd(RewardedAdUnitId, placeId);
}

// ---------------------------------------------------------------- rewarded interstitial

void MaxMediationController::LoadRewardedInterstitialAd() {
  // A ready ad is kept; a new one is asked for only when there is none.
  if (IsRewardedInterstitialAdReady()) return;
  if (platform::IMediationSdk* sdk = Sdk()) sdk->LoadRewardedInterstitialAd(RewardedInterstitialAdUnitId);
}

bool MaxMediationController::IsRewardedInterstitialAdReady() const {
  platform::IMediationSdk* sdk = Sdk();
  return sdk && sdk->IsRewardedInterstitialAdReady(RewardedInterstitialAdUnitId);
}

void MaxMediationController::ShowRewardedInterstitialAd(const std::string& placeId) {
  if (IsRewardedInterstitialAdReady()) Sdk()->ShowRewardedInterstitialAd(RewardedInterstitialAdUnitId, placeId);
}

// ---------------------------------------------------------------- banner and medium rectangle

void MaxMediationController::InitializeBannerAds() {
  // The listeners go on before CreateBanner, so the outcome of the banner's first load is logged.
  // The banner is shown as soon as it has been created, without waiting for a call to ShowBanner.
  platform::IMediationSdk* sdk = Sdk();
  platform::AdViewEvents& ev = sdk->Banner();
  Subscribe(unsubscribe_, ev.OnAdLoadedEvent,
            [](const std::string&, const platform::AdInfo&) { eng::Log::Info("Banner ad loaded"); });
  // A failed banner load is only logged; the back-off in ScheduleReload serves interstitials and
  // rewarded videos.
  Subscribe(unsubscribe_, ev.OnAdLoadFailedEvent, [](const std::string&, const platform::AdErrorInfo& e) {
    eng::Log::Info(eng::Str("Banner ad failed to load with error code: ", e.Code));
  });
  Subscribe(unsubscribe_, ev.OnAdClickedEvent,
            [](const std::string&, const platform::AdInfo&) { eng::Log::Info("Banner ad clicked"); });
  Subscribe(unsubscribe_, ev.OnAdRevenuePaidEvent, [this](const std::string&, const platform::AdInfo& info) {
    eng::Log::Info("Banner ad revenue paid");
    SendRevenue(info, "banner", AdFormat::banner);
  });
  sdk->CreateBanner(BannerAdUnitId, platform::AdViewPosition::BottomCenter);
  sdk->SetBannerBackgroundColor(BannerAdUnitId, 0x000000);
  sdk->ShowBanner(BannerAdUnitId);
}

void MaxMediationController::InitializeMRecAds() {
  // Creates the view only; no listeners are added and nothing is shown here.
  Sdk()->CreateMRec(MRecAdUnitId, platform::AdViewPosition::BottomCenter);
}

// Returns true even without an SDK, so the result does not tell whether a banner is on screen.
bool MaxMediationController::ShowBanner() {
  if (platform::IMediationSdk* sdk = Sdk()) sdk->ShowBanner(BannerAdUnitId);
  return true;
}

void MaxMediationController::HideBanner() {
  if (platform::IMediationSdk* sdk = Sdk()) sdk->HideBanner(BannerAdUnitId);
}

// ---------------------------------------------------------------- back-off, reports

void MaxMediationController::ScheduleReload(bool interstitial) {
  // A reference, so the increment lands in the member. Each format has its own count, and failures
  // of one do not lengthen the other's wait. The count goes up before the delay is computed: the
  // first failure makes it 1 and waits 2 seconds.
  int& attempt = interstitial ? interstitialRetryAttempt : rewardedRetryAttempt;
  ++attempt;
  StartCoroutine(ReloadAfter(RetryDelay(attempt), interstitial));
}

// Loads through the normal methods, so another failure comes back to ScheduleReload with a longer
// wait, up to the limit in RetryDelay.
eng::Routine MaxMediationController::ReloadAfter(double seconds, bool interstitial) {
  co_await eng::WaitForSeconds(static_cast<float>(seconds));
  if (interstitial)
    LoadInterstitial();
  else
    LoadRewardedAd();
}

// Fills one member that is reused for each report; all the fields set here are overwritten each
// time, so none keeps a value from the ad before. The country comes from the SDK's configuration,
// not from the ad, and is empty without an SDK.
void MaxMediationController::SendRevenue(const platform::AdInfo& info, const char* format, AdFormat type) {
  platform::IMediationSdk* sdk = Sdk();
  ImpressionData& data = revenueData_;
  data.CountryCode = sdk ? sdk->GetSdkConfiguration().CountryCode : std::string();
  data.NetworkName = info.NetworkName;
  data.AdUnitIdentifier = info.AdUnitIdentifier;
  data.Placement = info.Placement;
  data.Revenue = info.Revenue;
  data.AdFormat = format;
  AnalyticsRevenueAds::SendEvent(data, type);
}

// Sends one event with a single key and value; without an attribution service it does nothing.
void MaxMediationController::SendAttribution(const char* name, const char* key, const char* value) {
  if (platform::IAttribution* a = platform::Platform::Attribution()) a->SendEvent(name, {{key, value}});
}

}  // namespace game
