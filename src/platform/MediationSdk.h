#pragma once
// The mediation ad SDK: one account (SDK key) serving interstitials, rewarded
// videos, rewarded interstitials, a banner and a medium rectangle, each by ad
// unit id. Every event is delivered on the game's main loop, never inside the
// call that caused it.
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace platform {

// What the SDK knows about one ad (loaded, shown, clicked, paid).
struct AdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;     // "INTER", "REWARDED", "REWARDED_INTER", "BANNER", "MREC"
  std::string NetworkName;  // the network that served it
  std::string Placement;    // as given to Show (empty for banners and loads)
  double Revenue = 0;       // US dollars; meaningful on the revenue event
};

struct AdErrorInfo {
  int Code = 0;
  std::string Message;
};

struct AdReward {
  std::string Label;
  int Amount = 0;
};

struct SdkConfiguration {
  std::string CountryCode;  // two capital letters; empty before initialisation
};

enum class AdViewPosition { TopCenter, BottomCenter };

// Events of one full-screen format, as (ad unit id, details).
struct FullscreenAdEvents {
  eng::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
  eng::Event<const std::string&, const AdErrorInfo&> OnAdLoadFailedEvent;
  eng::Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
  eng::Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
  eng::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
  eng::Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
  eng::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

struct RewardedAdEvents : FullscreenAdEvents {
  // The viewer has earned the reward; comes before the hidden event.
  eng::Event<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
};

struct AdViewEvents {
  eng::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
  eng::Event<const std::string&, const AdErrorInfo&> OnAdLoadFailedEvent;
  eng::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
  eng::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

// A full-screen ad on screen: what an overlay draws and what its buttons do.
struct ShowingAd {
  // AppOpen: not the mediation SDK's; the overlay draws the app-open SDK's ads the same way.
  enum class Kind { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
  Kind kind = Kind::Interstitial;
  std::string adUnitId;
  std::string placement;
  double duration = 0;     // seconds of the countdown
  double secondsLeft = 0;  // counts down in real time; 0 when it has run out
  bool rewardEarned = false;
};

class IMediationSdk {
 public:
  virtual ~IMediationSdk() = default;

  // ---- Start-up ----
  // Raised once, when initialisation has finished.
  virtual eng::Event<const SdkConfiguration&>& OnSdkInitializedEvent() = 0;
  // The id the SDK reports the user under (the attribution device id).
  virtual void SetUserId(const std::string& userId) = 0;
  // The account key; needed before InitializeSdk.
  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  // Starts initialisation; the initialised event follows after a while.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  // The configuration received at initialisation (country of the user).
  virtual SdkConfiguration GetSdkConfiguration() const = 0;

  // ---- Interstitial ----
  virtual FullscreenAdEvents& Interstitial() = 0;
  // Asks for an ad; loaded or load-failed follows. A load while one is on
  // its way or ready changes nothing.
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  // Shows the ready ad under a placement name; displayed and revenue-paid
  // follow, then hidden when the viewer closes it. A show with nothing ready
  // gives display-failed.
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;

  // ---- Rewarded video ----
  virtual RewardedAdEvents& Rewarded() = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  // As ShowInterstitial; a viewer who watches to the end earns the reward.
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;

  // ---- Rewarded interstitial ----
  virtual RewardedAdEvents& RewardedInterstitial() = 0;
  virtual void LoadRewardedInterstitialAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedInterstitialAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedInterstitialAd(const std::string& adUnitId, const std::string& placement) = 0;

  // ---- Banner and medium rectangle ----
  virtual AdViewEvents& Banner() = 0;
  // Creates the banner and starts loading it; it refreshes by itself.
  virtual void CreateBanner(const std::string& adUnitId, AdViewPosition position) = 0;
  // Colour behind the banner, 0xRRGGBB.
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, uint32_t rgb) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  virtual AdViewEvents& MRec() = 0;
  // Creates a medium rectangle (hidden until shown); an empty id does nothing.
  virtual void CreateMRec(const std::string& adUnitId, AdViewPosition position) = 0;
  // Whether the game must draw the banner itself, and the colour behind it
  // (0xRRGGBB). A phone SDK shows its own banner view and keeps these
  // defaults; only a stand-in without a view of its own answers otherwise.
  virtual bool BannerVisible(const std::string& /*adUnitId*/) const { return false; }
  virtual uint32_t BannerBackground(const std::string& /*adUnitId*/) const { return 0; }

  // ---- The ad on screen (for the full-screen overlay) ----
  // Fills `into` and answers true while an ad shows. The overlay asks every
  // frame: `into`'s strings keep their storage, so a kept ShowingAd costs no
  // allocation.
  virtual bool ReadCurrentAd(ShowingAd& into) const = 0;
  std::optional<ShowingAd> CurrentAd() const {
    ShowingAd ad;
    if (!ReadCurrentAd(ad)) return std::nullopt;
    return ad;
  }
  // The viewer closes the ad: a rewarded ad pays only if its countdown ran out.
  virtual void Close() = 0;
  // Skips to the end, as if watched in full, and closes.
  virtual void Finish() = 0;
  // The viewer taps the ad.
  virtual void Click() = 0;
};

}  // namespace platform
