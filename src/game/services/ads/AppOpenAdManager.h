#pragma once
// Loads, holds and shows one app-open ad at a time, falling back through
// three ad units when loads fail. The first ad that loads in a run is shown
// at once; later ones wait for the player to bring the game back (the
// loading cover's foreground trigger calls ShowAdIfAvailable).
//
// States: empty (loading), held, showing, and given up: after the third
// unit fails in a row nothing more is asked for in this run. A dismissed ad
// (or one that fails to present) starts loading again from the first unit.
// A held ad has no age limit.
//
// A plain object, made on first use of Instance() and kept for the run
// (none without a current engine); tests put their own in place with
// SetInstance.
#include <memory>
#include <string>
#include <vector>

#include "platform/AppOpenAdSdk.h"

namespace game {

class AppOpenAdManager {
 public:
  static AppOpenAdManager* Instance();
  // Replaces the run's manager (null: the next Instance() makes a new one).
  static void SetInstance(std::unique_ptr<AppOpenAdManager> manager);

  AppOpenAdManager();
  ~AppOpenAdManager();
  AppOpenAdManager(const AppOpenAdManager&) = delete;
  AppOpenAdManager& operator=(const AppOpenAdManager&) = delete;

  // ---- Ad units (from the settings, tried in this order; never logged) ----
  std::string AD_UNIT_ID_1, AD_UNIT_ID_2, AD_UNIT_ID_3;

  // ---- State ----
  std::shared_ptr<platform::IAppOpenAd> ad;  // the ad ready to show, or none
  bool isShowingAd = false;
  int numberRequest = 0;    // unit to ask next: 0, 1, 2; 3 or more: given up
  bool isFirtShow = false;  // an app-open ad has been shown (or a show begun) in this run
  // The next return to the foreground may show an ad; the mediation
  // controller clears it before its own full-screen ads.
  bool IsShowAds = true;

  bool IsAdAvailable() const { return ad != nullptr; }

  // Asks for an ad from the unit numberRequest selects (nothing once given up).
  void LoadAd();
  void LoadAd(const std::string& adUnitId);
  // Shows the held ad unless there is none or one is on screen.
  void ShowAdIfAvailable();

 private:
  platform::IAppOpenAdSdk* Sdk() const;
  void Attach(platform::IAppOpenAd& shown);
  void Detach();

  // Listeners on the ad being shown, removed when it is let go.
  std::shared_ptr<platform::IAppOpenAd> attached_;
  std::vector<uint64_t> listenerIds_;
  // Load completions that arrive after this manager is gone do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
