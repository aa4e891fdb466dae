#pragma once
// Desktop stand-in for the app-open ad network SDK. Like the phone SDK:
// initialisation and loads take time, a load fills or fails by the
// configured rate (units listed as "no fill" always fail) with the
// configured error codes in turn, a show can fail to present, and a shown ad
// reports opened, impression and paid, then closed once the viewer leaves
// it. Every completion and event comes from a main-loop timer. While an ad is
// up it covers the app (eng::AppLifecycle::Cover), as the ad's own screen
// pauses the game on a phone. Headless runs end ads by the viewer policy;
// windowed runs through the overlay's Close.
#include <deque>
#include <map>
#include <memory>

#include "engine/core/Random.h"
#include "platform/AppOpenAdSdk.h"
#include "platform/Settings.h"
#include "platform/desktop/MainLoop.h"

namespace platform {

class DesktopAppOpenAdSdk final : public IAppOpenAdSdk {
 public:
  DesktopAppOpenAdSdk(MainLoop& loop, AppOpenSettings settings);
  ~DesktopAppOpenAdSdk() override;
  DesktopAppOpenAdSdk(const DesktopAppOpenAdSdk&) = delete;
  DesktopAppOpenAdSdk& operator=(const DesktopAppOpenAdSdk&) = delete;

  void Initialize(std::function<void()> onComplete) override;
  void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
            LoadCallback done) override;
  bool ReadCurrentAd(ShowingAppOpenAd& into) const override;
  void Close() override;
  void Click() override;

  // ---- Desktop controls (tests, diagnostics) ----
  AppOpenSettings& settings() { return settings_; }
  bool initialized() const { return initialized_; }
  // Loads asked for since start, per unit.
  int LoadRequests(const std::string& adUnitId) const;
  // The units of the latest loads asked for, in order of asking (at most
  // kLoadLogSize: a long run drops the oldest).
  static constexpr size_t kLoadLogSize = 64;
  const std::deque<std::string>& loadLog() const { return loadLog_; }
  int shows() const { return shows_; }

 private:
  class Ad;
  struct Showing {
    std::shared_ptr<Ad> ad;
    double startedAt = 0;
    MainLoop::TimerId endTimer = 0;
  };

  void Present(const std::shared_ptr<Ad>& ad);
  void EndShow();
  bool Roll(double chance);
  MainLoop::TimerId Later(double seconds, std::function<void()> fn);

  MainLoop& loop_;
  AppOpenSettings settings_;
  eng::Rng rng_;
  bool initializing_ = false;
  bool initialized_ = false;
  size_t failureIndex_ = 0;
  std::deque<std::string> loadLog_;
  std::map<std::string, int, std::less<>> loadRequests_;
  std::optional<Showing> showing_;
  int shows_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Error codes of the network (load and present).
inline constexpr int kAppOpenErrorInternal = 0;
inline constexpr int kAppOpenErrorInvalidRequest = 1;
inline constexpr int kAppOpenErrorNetwork = 2;
inline constexpr int kAppOpenErrorNoFill = 3;
inline constexpr int kAppOpenErrorAlreadyUsed = 19;
inline constexpr int kAppOpenErrorNotReady = 20;

}  // namespace platform
