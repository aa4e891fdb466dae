#pragma once
// The ad network SDK that serves app-open ads (apart from the mediation
// SDK). It is initialised once; each load asks one ad unit for an ad and
// hands back a loaded ad or an error; a loaded ad is shown once and reports
// its life through its own events. Every completion and event is delivered
// on the game's main loop, never inside the call that caused it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace platform {

struct AppOpenAdError {
  int Code = 0;
  std::string Message;
  std::string GetMessage() const { return Message; }
};

// A paid impression: value in micro-units of the currency (1 000 000 = 1.00).
struct AdValue {
  std::string CurrencyCode;
  int64_t Value = 0;
};

enum class ScreenOrientation { Portrait, Landscape };

// Targeting of a load; the game sends the default one.
struct AdRequest {};

// One loaded app-open ad.
class IAppOpenAd {
 public:
  virtual ~IAppOpenAd() = default;

  // The viewer closed the ad.
  eng::Event<> OnAdFullScreenContentClosed;
  // The ad could not be shown.
  eng::Event<const AppOpenAdError&> OnAdFullScreenContentFailed;
  // The ad went up on screen.
  eng::Event<> OnAdFullScreenContentOpened;
  eng::Event<> OnAdImpressionRecorded;
  eng::Event<const AdValue&> OnAdPaid;

  virtual const std::string& adUnitId() const = 0;
  // Shows the ad over the game. An ad shows once; a second show, or a show
  // while another app-open ad is up, fails to present.
  virtual void Show() = 0;
};

// What is on screen, for an overlay that draws it.
struct ShowingAppOpenAd {
  std::string adUnitId;
  double duration = 0;     // seconds until the ad may be closed
  double secondsLeft = 0;  // counts down in real time; 0 once it may be closed
};

class IAppOpenAdSdk {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<IAppOpenAd> ad, const AppOpenAdError* error)>;

  virtual ~IAppOpenAdSdk() = default;

  // Starts the SDK; `onComplete` follows once, after a while.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // Asks `adUnitId` for an ad; `done` gets the ad, or null and an error.
  virtual void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                    LoadCallback done) = 0;

  // ---- The ad on screen (for the overlay) ----
  // Fills `into` and answers true while an ad shows (`into`'s strings keep
  // their storage: the overlay asks every frame).
  virtual bool ReadCurrentAd(ShowingAppOpenAd& into) const = 0;
  std::optional<ShowingAppOpenAd> CurrentAd() const {
    ShowingAppOpenAd ad;
    if (!ReadCurrentAd(ad)) return std::nullopt;
    return ad;
  }
  // The viewer closes the ad (a no-op while it may not be closed yet).
  virtual void Close() = 0;
  virtual void Click() = 0;
};

}  // namespace platform
