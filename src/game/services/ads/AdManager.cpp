/*
 * Answers requests for ads by choosing a format, handing the display to the mediation controller
 * and carrying the caller's reward callback to its payout. A rewarded request tests the network
 * first, then the rewarded video, then one interstitial format as a substitute. The video's
 * callback travels through the listeners of the manager registered in SdkManager; a plain
 * interstitial standing in for it also parks the callback in interstitialReward_, which the close
 * notification pays and a failed display drops. Awake claims the run-wide slot and the
 * registration, and OnDestroy gives both back.
 */
#include "game/services/ads/AdManager.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "game/core/DebugCustom.h"
#include "game/core/RunServices.h"
#include "game/core/Trace.h"
#include "game/services/ads/MaxMediationController.h"
#include "game/services/ads/SdkManager.h"
#include "game/services/analytics/Analytics.h"
#include "platform/Platform.h"

namespace game {

AdManager::AdManager(const AdManager& o)
    : IService(o),
      eng::Component(o),
      IAdsManager(o),
      AdEnums(o),
      MaxMediation(o.MaxMediation),
      onLoaded(o.onLoaded),
      onFailedToLoad(o.onFailedToLoad),
      onOpening(o.onOpening),
      onClosed(o.onClosed),
      onLeavingApplication(o.onLeavingApplication),
      onGetReward(o.onGetReward) {}

// ---------------------------------------------------------------- lifecycle

AdManager* AdManager::Instance() {
  // There may be no slot to read here, hence the null test before the reference is opened.
  eng::Ref<AdManager>* self = RunInstance<AdManager>();
  return self ? self->get() : nullptr;
}

void AdManager::Awake() {
  eng::Ref<AdManager>& self = *RunInstance<AdManager>();
  // A duplicate leaves before it registers, so registered_ stays false and its OnDestroy does not
  // touch the entry of the facade that came first.
  if (self && self.get() != this) {
    eng::Destroy(gameObject());
    return;
  }
  SdkManager::Instance().RegisterService(ServiceType::ADVERTISEMENT, this);
  registered_ = true;
  self = this;
  eng::DontDestroyOnLoad(gameObject());
}

void AdManager::OnDestroy() {
  if (registered_) SdkManager::Instance().UnregisterService(ServiceType::ADVERTISEMENT, this);
  registered_ = false;
  // The slot is cleared only if it still points here, so a dying duplicate cannot wipe the live
  // facade.
  if (eng::Ref<AdManager>* self = RunInstance<AdManager>(); self && self->get() == this) self->reset();
}

void AdManager::Init() {
  if (MaxMediation) MaxMediation->Init();
}

bool AdManager::NetworkReachable() {
  platform::INetworkReachability* n = platform::Platform::Network();
  // A platform without a reachability service counts as offline, which makes a rewarded request
  // answer NoInternet.
  return n && n->IsReachable();
}

bool AdManager::IsReady() {
  if (!MaxMediation) return false;
  // A loaded video ends the check with no side effect. Otherwise each call asks for one fallback
  // format to load, so calling this is more than a query.
  if (MaxMediation->IsLoadRewardedAd()) return true;
  if (MaxMediation->TypeAdsUse & TypeAdsMax::Inter_Reward)
    MaxMediation->LoadRewardedInterstitialAd();
  else
    MaxMediation->LoadInterstitial();
  return false;
}

// ---------------------------------------------------------------- rewarded request

namespace {

// The answer a rewarded request got, for the trace.
RewardAdStatus Traced(RewardAdStatus status, const std::string& placement) {
  if (trace::On()) {
    const std::string_view answer = status == RewardAdStatus::NoInternet               ? "NoInternet"
                                    : status == RewardAdStatus::ShowVideoReward        ? "ShowVideoReward"
                                    : status == RewardAdStatus::ShowInterstitialReward ? "ShowInterstitialReward"
                                                                                       : "NoVideoNoInterstitialReward";
    trace::Emit(trace::Kind::Ad,
                {{"phase", "requested"}, {"format", "REWARDED"}, {"placement", placement}, {"answer", answer}});
  }
  return status;
}

}  // namespace

RewardAdStatus AdManager::ShowAdsReward(RewardCallback OnRewarded, const std::string& _placement, bool isAutoLog) {
  // The request is decided in full before the trace entry is written, so the entry carries the
  // final answer and every return path of RequestReward gets one.
  return Traced(RequestReward(std::move(OnRewarded), _placement, isAutoLog), _placement);
}

RewardAdStatus AdManager::RequestReward(RewardCallback OnRewarded, const std::string& _placement, bool isAutoLog) {
  if (!NetworkReachable()) {
    if (isAutoLog) {
      // Both formats are logged as offline, because neither the video nor its interstitial
      // substitute is tried from here.
      Analytics::LogEventByName("Monetize_reward_no_internet");
      Analytics::LogEventByName("Monetize_interstitial_no_internet");
    }
    return RewardAdStatus::NoInternet;
  }
  if (IsReady()) {
    // Placement and callback are captured by value because the reward arrives after this call has
    // returned. With no callback nothing is logged or traced either.
    RewardCallback wrapper = [OnRewarded, _placement](int value) {
      if (!OnRewarded) return;
      Analytics::LogEventWatchVideo(_placement);
      trace::Emit(trace::Kind::RewardPaid, {{"placement", _placement}});
      OnRewarded(value);
    };
    ShowInterstitial(_placement, VIDEO_REWARD, nullptr, nullptr, nullptr, std::move(wrapper));
    return RewardAdStatus::ShowVideoReward;
  }
  // Logged as soon as the video is missing, even if an interstitial then takes its place.
  if (isAutoLog) Analytics::LogEventByName("Monetize_no_reward");

  RewardCallback forward = [OnRewarded, _placement](int value) {
    if (!OnRewarded) return;
    trace::Emit(trace::Kind::RewardPaid, {{"placement", _placement}});
    OnRewarded(value);
  };
  // The Inter_Reward flag picks the only substitute that is tried. With it set and no rewarded
  // interstitial ready, the plain interstitial is not considered and the request ends in
  // NoVideoNoInterstitialReward.
  if (MaxMediation && (MaxMediation->TypeAdsUse & TypeAdsMax::Inter_Reward)) {
    if (MaxMediation->IsRewardedInterstitialAdReady()) {
      ShowInterstitial(_placement, INTERSTITIAL_REWARD, nullptr, nullptr, nullptr, forward);
      // The show-by-format step has no branch for this format; show it here
      // so a ShowInterstitialReward answer is never a promise of nothing.
      MaxMediation->ShowRewardedInterstitialAd(_placement);
      return RewardAdStatus::ShowInterstitialReward;
    }
  } else if (MaxMediation && MaxMediation->IsLoadInterstitial()) {
    ShowInterstitial(_placement, INTERSTITIAL, nullptr, nullptr, nullptr, forward);
    // Has to follow the show: showing a plain interstitial clears interstitialReward_ first, so a
    // callback stored earlier would be lost.
    interstitialReward_ = forward;
    return RewardAdStatus::ShowInterstitialReward;
  }
  if (isAutoLog) {
    Analytics::LogEventByName("Monetize_no_interstitial");
    Analytics::LogEventByName("Monetize_no_reward_no_interstitial");
  }
  return RewardAdStatus::NoVideoNoInterstitialReward;
}

void AdManager::OnInterstitialClosed() {
  // The callback is taken out before it runs. If it requests another ad, the reward parked for
  // that one is not overwritten, and a second close notification finds nothing to pay.
  RewardCallback reward = std::move(interstitialReward_);
  interstitialReward_ = nullptr;
  if (reward) reward(1);
}

void AdManager::OnInterstitialFailedToShow() { interstitialReward_ = nullptr; }

// ---------------------------------------------------------------- show and loaded by format

void AdManager::RegisterInterstitialListener(AdCallback onOpened, AdCallback onClosed_, AdCallback onLeaving,
                                             RewardCallback onReward) {
  // All four listeners are replaced together, and a null argument clears the one before it. A
  // rewarded request passes null for the first three, so earlier opened, closed and leaving
  // listeners end there.
  onOpening = std::move(onOpened);
  onClosed = std::move(onClosed_);
  onLeavingApplication = std::move(onLeaving);
  onGetReward = std::move(onReward);
}

bool AdManager::IsInterstitialLoaded(int adsId) {
  // A missing format is asked to load and reported as false, so a later call can succeed. NO_AD
  // counts as loaded and runs the closed listener from inside this check.
  switch (adsId) {
    case VIDEO_REWARD:
      if (MaxMediation && MaxMediation->IsLoadRewardedAd()) return true;
      if (MaxMediation) MaxMediation->LoadRewardedAd();
      return false;
    case INTERSTITIAL:
      if (MaxMediation && MaxMediation->IsLoadInterstitial()) return true;
      if (MaxMediation) MaxMediation->LoadInterstitial();
      return false;
    case NO_AD:
      if (onClosed) onClosed();
      return true;
    default: return false;
  }
}

bool AdManager::ShowInterstitial(const std::string& _placement, int adsId) {
  if (adsId == INTERSTITIAL)
    trace::Emit(trace::Kind::Ad, {{"phase", "requested"}, {"format", "INTER"}, {"placement", _placement}});
  // Past this test the controller is known to exist for the two real formats, since the check
  // returns true for them only through a non-null MaxMediation. That is why the cases below use it
  // directly.
  if (!IsInterstitialLoaded(adsId)) return false;
  switch (adsId) {
    case VIDEO_REWARD: MaxMediation->ShowRewardedAd(_placement); return true;
    case INTERSTITIAL:
      // A plain interstitial pays nobody's reward.
      interstitialReward_ = nullptr;
      MaxMediation->ShowInterstitial(_placement);
      return true;
    case NO_AD: return true;
    default: return false;
  }
}

bool AdManager::ShowInterstitial(const std::string& _placement, int adsId, AdCallback onOpened, AdCallback onClosed_,
                                 AdCallback onLeaving, RewardCallback onReward) {
  // The listeners go to the manager registered in SdkManager, which need not be this object, and
  // must be in place before the show, because NO_AD fires its closed listener during it.
  if (IAdsManager* registered = SdkManager::Instance().AdsManager)
    registered->RegisterInterstitialListener(std::move(onOpened), std::move(onClosed_), std::move(onLeaving),
                                             std::move(onReward));
  return ShowInterstitial(_placement, adsId);
}

bool AdManager::HideInterstitial(int) { return false; }

// ---------------------------------------------------------------- banner

void AdManager::RegisterBannerListener(AdCallback, AdCallback, AdCallback) {}

bool AdManager::ShowBanner(int) {
  try {
    // The missing controller is thrown so that it shares the handler with errors derived from
    // std::exception in the show itself: the text is logged and the caller gets false.
    if (!MaxMediation) throw std::runtime_error("no mediation controller");
    return MaxMediation->ShowBanner();
  } catch (const std::exception& e) {
    DebugCustom::Log(e.what());
    return false;
  }
}

bool AdManager::HideBanner(int) {
  if (MaxMediation) MaxMediation->HideBanner();
  // Hiding succeeds even without a controller, as there is then no banner to hide.
  return true;
}

// ---------------------------------------------------------------- not supported

void AdManager::LoadInterstitial(int, bool) {
  throw std::logic_error("AdManager::LoadInterstitial is not implemented");
}
bool AdManager::OnBack() { throw std::logic_error("AdManager::OnBack is not implemented"); }
int AdManager::GetBannerWidth() { throw std::logic_error("AdManager::GetBannerWidth is not implemented"); }
int AdManager::GetBannerHeight() { throw std::logic_error("AdManager::GetBannerHeight is not implemented"); }

}  // namespace game
