/*
 * Asks the SDK for an app-open ad unit by unit, keeps the one that loads and shows it, then starts
 * over once it closes or fails to present. numberRequest picks the unit and goes up with each
 * failed load, so the chain of LoadAd calls ends after the third unit. The ad's own events drive
 * the rest: they set isShowingAd, drop the ad and ask for the next one. Callbacks can arrive late,
 * so they test alive_ before they touch the manager.
 */
#include "game/services/ads/AppOpenAdManager.h"

#include "engine/core/Log.h"
#include "game/core/RunServices.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

namespace game {
namespace {
// The run's manager.
struct Held {
  std::unique_ptr<AppOpenAdManager> manager;
};
}  // namespace

AppOpenAdManager* AppOpenAdManager::Instance() {
  Held* held = RunServices::Find<Held>();
  if (!held) return nullptr;
  if (!held->manager) held->manager = std::make_unique<AppOpenAdManager>();
  return held->manager.get();
}

void AppOpenAdManager::SetInstance(std::unique_ptr<AppOpenAdManager> manager) {
  if (Held* held = RunServices::Find<Held>()) held->manager = std::move(manager);
}

AppOpenAdManager::AppOpenAdManager() {
  const platform::AppOpenSettings& s = platform::Platform::Settings().appOpen;
  AD_UNIT_ID_1 = s.adUnitId1;
  AD_UNIT_ID_2 = s.adUnitId2;
  AD_UNIT_ID_3 = s.adUnitId3;
}

// Clearing the flag first makes a callback that fires while Detach runs return early; once the
// members are gone, the expired weak pointer stops it.
AppOpenAdManager::~AppOpenAdManager() {
  *alive_ = false;
  Detach();
}

platform::IAppOpenAdSdk* AppOpenAdManager::Sdk() const { return platform::Platform::AppOpen(); }

void AppOpenAdManager::LoadAd() {
  switch (numberRequest) {
    case 0: LoadAd(AD_UNIT_ID_1); break;
    case 1: LoadAd(AD_UNIT_ID_2); break;
    case 2: LoadAd(AD_UNIT_ID_3); break;
    default: break;  // all three failed: no more app-open ads this run
  }
}

void AppOpenAdManager::LoadAd(const std::string& adUnitId) {
  platform::IAppOpenAdSdk* sdk = Sdk();
  if (!sdk) return;
  std::weak_ptr<bool> alive = alive_;
  platform::AdRequest request;
  sdk->Load(adUnitId, platform::ScreenOrientation::Portrait, request,
            [this, alive](std::shared_ptr<platform::IAppOpenAd> loaded, const platform::AppOpenAdError* error) {
              if (auto a = alive.lock(); !a || !*a) return;
              if (error || !loaded) {
                eng::Log::Info(eng::Str("Failed to load the ad. (reason: ", error ? error->GetMessage() : "", ")"));
                // When the first unit fails this goes from 0 to 1 and LoadAd asks the second;
                // after the third failure it is 3 and LoadAd does nothing.
                ++numberRequest;
                LoadAd();
                return;
              }
              ad = std::move(loaded);
              if (!isFirtShow) ShowAdIfAvailable();
            });
}

void AppOpenAdManager::ShowAdIfAvailable() {
  if (!ad || isShowingAd) return;
  isFirtShow = true;
  Attach(*ad);
  ad->Show();
}

void AppOpenAdManager::Attach(platform::IAppOpenAd& shown) {
  Detach();
  // Holds a share of the ad, so the closed and failed handlers can reset `ad` while the event that
  // called them still runs on that object. The argument must therefore be *ad.
  attached_ = ad;
  std::weak_ptr<bool> alive = alive_;
  auto live = [alive] {
    auto a = alive.lock();
    return a && *a;
  };
  // Braced initialisers run left to right, so the ids land where Detach looks for them: closed 0,
  // failed 1, opened 2, impression 3, paid 4.
  listenerIds_ = {
      shown.OnAdFullScreenContentClosed.Add([this, live] {
        if (!live()) return;
        eng::Log::Info("Closed app open ad");
        ad.reset();
        isShowingAd = false;
        numberRequest = 0;
        LoadAd();
      }),
      shown.OnAdFullScreenContentFailed.Add([this, live](const platform::AppOpenAdError& error) {
        if (!live()) return;
        eng::Log::Info(eng::Str("Failed to present the ad (reason: ", error.GetMessage(), ")"));
        ad.reset();
        numberRequest = 0;
        LoadAd();
      }),
      shown.OnAdFullScreenContentOpened.Add([this, live] {
        if (!live()) return;
        eng::Log::Info("Displayed app open ad");
        isShowingAd = true;
      }),
      shown.OnAdImpressionRecorded.Add([live] {
        if (live()) eng::Log::Info("Recorded ad impression");
      }),
      // The text lacks its closing parenthesis on purpose: log readers match it as it is.
      shown.OnAdPaid.Add([live](const platform::AdValue& value) {
        if (live())
          eng::Log::Info(eng::Str("Received paid event. (currency: ", value.CurrencyCode, ", value: ", value.Value));
      }),
  };
}

void AppOpenAdManager::Detach() {
  // With nothing attached listenerIds_ is empty too, and the indexing below would run past its
  // end.
  if (!attached_) return;
  // Listener ids are per event; each event got exactly one of ours, in the order added.
  attached_->OnAdFullScreenContentClosed.Remove(listenerIds_[0]);
  attached_->OnAdFullScreenContentFailed.Remove(listenerIds_[1]);
  attached_->OnAdFullScreenContentOpened.Remove(listenerIds_[2]);
  attached_->OnAdImpressionRecorded.Remove(listenerIds_[3]);
  attached_->OnAdPaid.Remove(listenerIds_[4]);
  attached_.reset();
  listenerIds_.clear();
}

}  // namespace game
