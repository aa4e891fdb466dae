#pragma once
// Desktop stand-in for the mediation ad SDK. It behaves as the phone SDK
// does: initialisation and loads take time, loads fill or fail by the
// configured rate with the configured error codes, a show can fail to
// display, every impression pays its revenue, rewarded ads pay out only when
// watched to the end, and the banner refreshes itself. Full-screen ads run a
// real-time countdown; headless runs end them by the viewer policy, windowed
// runs through the overlay's Close/Finish.
#include <map>
#include <memory>

#include "engine/core/Random.h"
#include "platform/MediationSdk.h"
#include "platform/Settings.h"
#include "platform/desktop/MainLoop.h"

namespace platform {

class DesktopMediationSdk final : public IMediationSdk {
 public:
  DesktopMediationSdk(MainLoop& loop, MediationSettings settings);
  ~DesktopMediationSdk() override;

  eng::Event<const SdkConfiguration&>& OnSdkInitializedEvent() override { return initialized_; }
  void SetUserId(const std::string& userId) override { userId_ = userId; }
  void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return initializedFlag_; }
  SdkConfiguration GetSdkConfiguration() const override;

  FullscreenAdEvents& Interstitial() override { return interEvents_; }
  void LoadInterstitial(const std::string& adUnitId) override { Load(Format::Inter, adUnitId); }
  bool IsInterstitialReady(const std::string& adUnitId) const override { return IsReady(Format::Inter, adUnitId); }
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override {
    Show(Format::Inter, adUnitId, placement);
  }

  RewardedAdEvents& Rewarded() override { return rewardedEvents_; }
  void LoadRewardedAd(const std::string& adUnitId) override { Load(Format::Rewarded, adUnitId); }
  bool IsRewardedAdReady(const std::string& adUnitId) const override { return IsReady(Format::Rewarded, adUnitId); }
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override {
    Show(Format::Rewarded, adUnitId, placement);
  }

  RewardedAdEvents& RewardedInterstitial() override { return rewardedInterEvents_; }
  void LoadRewardedInterstitialAd(const std::string& adUnitId) override { Load(Format::RewardedInter, adUnitId); }
  bool IsRewardedInterstitialAdReady(const std::string& adUnitId) const override {
    return IsReady(Format::RewardedInter, adUnitId);
  }
  void ShowRewardedInterstitialAd(const std::string& adUnitId, const std::string& placement) override {
    Show(Format::RewardedInter, adUnitId, placement);
  }

  AdViewEvents& Banner() override { return bannerEvents_; }
  void CreateBanner(const std::string& adUnitId, AdViewPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, uint32_t rgb) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  AdViewEvents& MRec() override { return mrecEvents_; }
  void CreateMRec(const std::string& adUnitId, AdViewPosition position) override;
  bool BannerVisible(const std::string& adUnitId) const override;
  uint32_t BannerBackground(const std::string& adUnitId) const override;

  bool ReadCurrentAd(ShowingAd& into) const override;
  void Close() override;
  void Finish() override;
  void Click() override;

  // ---- Desktop controls (tests, developer menu) ----
  // Behaviour may be changed while running; it applies to the next load/show.
  MediationSettings& settings() { return settings_; }
  // Loads asked for a unit since start (ignored duplicates included).
  int LoadRequests(const std::string& adUnitId) const;

 private:
  enum class Format { Inter, Rewarded, RewardedInter };
  enum class UnitStatus { Idle, Loading, Ready };
  struct Unit {
    UnitStatus status = UnitStatus::Idle;
    std::string network;
    int loadRequests = 0;
  };
  struct View {
    bool isBanner = true;
    bool created = false;
    bool visible = false;
    bool loaded = false;
    bool impressionPaid = false;  // the current creative has paid its impression
    uint32_t background = 0;
    // The view's pending load or refresh. Its callback holds only this SDK
    // and the view, so it fits std::function's own storage: a refresh makes
    // no heap call.
    MainLoop::TimerId timer = 0;
    AdInfo info;  // kept for its events: no strings copied per refresh
  };
  struct Showing {
    Format format;
    ShowingAd ad;
    double startedAt = 0;
    AdInfo info;
    MainLoop::TimerId endTimer = 0;
    MainLoop::TimerId closeTimer = 0;
    MainLoop::TimerId clickTimer = 0;
  };

  void Load(Format f, const std::string& unit);
  bool IsReady(Format f, const std::string& unit) const;
  void Show(Format f, const std::string& unit, const std::string& placement);
  void CountdownEnded();
  void EndShow(bool payReward);
  void CreateView(const std::string& unit, bool isBanner);
  void LoadView(View& v);
  void ViewLoaded(View& v);
  void PayViewImpression(View& v);

  FullscreenAdEvents& EventsOf(Format f);
  RewardedAdEvents* RewardedEventsOf(Format f);
  double SecondsOf(Format f) const;
  double RevenueOf(Format f) const;
  static const char* FormatName(Format f);
  static ShowingAd::Kind KindOf(Format f);
  bool Roll(double chance);
  int NextFailureCode();
  // Timers whose callbacks do nothing once this SDK is gone.
  MainLoop::TimerId Later(double seconds, std::function<void()> fn);
  void Post(std::function<void()> fn) { Later(0, std::move(fn)); }

  MainLoop& loop_;
  MediationSettings settings_;
  eng::Rng rng_;
  std::string userId_, sdkKey_;
  bool initializing_ = false;
  bool initializedFlag_ = false;
  size_t failureIndex_ = 0;
  std::map<std::pair<Format, std::string>, Unit> units_;
  std::map<std::string, View> views_;
  std::optional<Showing> showing_;
  uint64_t showSerial_ = 0;
  bool covering_ = false;  // the showing ad has covered the app (AppLifecycle::Cover)
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  eng::Event<const SdkConfiguration&> initialized_;
  FullscreenAdEvents interEvents_;
  RewardedAdEvents rewardedEvents_;
  RewardedAdEvents rewardedInterEvents_;
  AdViewEvents bannerEvents_;
  AdViewEvents mrecEvents_;
};

// Error codes the desktop SDK reports besides the configured load failures.
inline constexpr int kAdErrorNotInitialized = -5601;
inline constexpr int kAdErrorInvalidAdUnit = -5603;
inline constexpr int kAdErrorNotReady = -24;
inline constexpr int kAdErrorAlreadyShowing = -23;
inline constexpr int kAdErrorDisplayFailed = -4205;

}  // namespace platform
