/*
 * Simulates app-open ads with main-loop timers, configurable settings and a seeded random
 * generator. A load that succeeds hands an Ad to the caller's callback; Ad::Show passes that ad to
 * Present, which fills the single showing_ slot, and EndShow empties it from a timer or from
 * Close. Delayed work goes through Later, which drops it once the destructor has cleared the
 * shared alive_ flag. Present and EndShow post the covering and uncovering of the app together
 * with the matching ad events.
 */
#include "platform/desktop/DesktopAppOpenAdSdk.h"

#include <algorithm>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Log.h"
#include "platform/IdentifierFormats.h"

namespace platform {

// A loaded ad; it shows once, through the SDK that loaded it.
class DesktopAppOpenAdSdk::Ad final : public IAppOpenAd {
 public:
  Ad(DesktopAppOpenAdSdk& sdk, std::string unit, std::weak_ptr<bool> alive)
      : sdk_(sdk), unit_(std::move(unit)), alive_(std::move(alive)) {}
  const std::string& adUnitId() const override { return unit_; }
  void Show() override {
    // The game may keep the ad longer than the SDK, so sdk_ may be used only while the flag still
    // reads true.
    auto alive = alive_.lock();
    if (!alive || !*alive) return;
    sdk_.Present(self_.lock());
  }
  // Weak, because a shared pointer to itself would keep the ad alive forever. Show locks it to
  // give Present shared ownership.
  std::weak_ptr<Ad> self_;
  bool used = false;

 private:
  DesktopAppOpenAdSdk& sdk_;
  std::string unit_;
  std::weak_ptr<bool> alive_;
};

namespace {
const char* MessageOf(int code) {
  switch (code) {
    case kAppOpenErrorInternal: return "Internal error.";
    case kAppOpenErrorInvalidRequest: return "Invalid request.";
    case kAppOpenErrorNetwork: return "Network error.";
    case kAppOpenErrorNoFill: return "No fill.";
    case kAppOpenErrorAlreadyUsed: return "The ad has already been shown.";
    case kAppOpenErrorNotReady: return "Another full screen ad is showing.";
    default: return "Error.";
  }
}
}  // namespace

DesktopAppOpenAdSdk::DesktopAppOpenAdSdk(MainLoop& loop, AppOpenSettings settings)
    : loop_(loop), settings_(std::move(settings)), rng_(settings_.seed) {}

DesktopAppOpenAdSdk::~DesktopAppOpenAdSdk() { *alive_ = false; }

// Callbacks usually capture the SDK's bare this, so the flag is checked just before they run. An
// expired or false flag means the SDK is gone and fn is skipped.
MainLoop::TimerId DesktopAppOpenAdSdk::Later(double seconds, std::function<void()> fn) {
  std::weak_ptr<bool> alive = alive_;
  return loop_.After(seconds, [alive, fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  });
}

bool DesktopAppOpenAdSdk::Roll(double chance) {
  if (chance >= 1) return true;
  if (chance <= 0) return false;
  // The division by 2^32 gives a value from 0 up to but not including 1; a chance of 0.25 passes
  // for draws below 1073741824. Chances at or beyond 0 and 1 return earlier and draw nothing, so
  // they leave the random sequence where it was.
  return (rng_.NextU32() / 4294967296.0) < chance;
}

void DesktopAppOpenAdSdk::Initialize(std::function<void()> onComplete) {
  if (initialized_) {
    // The phone SDK calls back again on a repeated start.
    if (onComplete) Later(0, std::move(onComplete));
    return;
  }
  initializing_ = true;
  Later(settings_.initDelaySeconds, [this, onComplete = std::move(onComplete)] {
    initializing_ = false;
    initialized_ = true;
    if (onComplete) onComplete();
  });
}

void DesktopAppOpenAdSdk::Load(const std::string& adUnitId, ScreenOrientation, const AdRequest&, LoadCallback done) {
  ++loadRequests_[adUnitId];
  // Dropping the oldest entry before the push keeps the log at kLoadLogSize or below.
  if (loadLog_.size() == kLoadLogSize) loadLog_.pop_front();
  loadLog_.push_back(adUnitId);
  // A load needs no finished initialisation: the network starts itself on
  // the first request, as the phone SDK does.
  const double latency = settings_.loadLatencySeconds;
  // Only the latency is fixed at the request. The unit lists, fill rate and failure codes are read
  // when the timer fires, so a change made in between affects this load too.
  Later(latency, [this, adUnitId, done = std::move(done)] {
    AppOpenAdError err;
    const auto& noFill = settings_.noFillUnits;
    if (!formats::IsAppOpenAdUnitId(adUnitId)) {
      err = {kAppOpenErrorInvalidRequest, MessageOf(kAppOpenErrorInvalidRequest)};
    } else if (std::find(noFill.begin(), noFill.end(), adUnitId) != noFill.end() || !Roll(settings_.fillRate)) {
      const auto& codes = settings_.loadFailureCodes;
      // Configured codes are handed out in turn: with {2, 3} the failures report 2, 3, 2 and so
      // on. An invalid unit id never reaches this line and so does not advance the turn.
      const int code = codes.empty() ? kAppOpenErrorNoFill : codes[failureIndex_++ % codes.size()];
      err = {code, MessageOf(code)};
    } else {
      auto ad = std::make_shared<Ad>(*this, adUnitId, alive_);
      // Must be set before done runs, since a callback may call Show straight away and Show needs
      // self_ to lock.
      ad->self_ = ad;
      if (done) done(ad, nullptr);
      return;
    }
    if (done) done(nullptr, &err);
  });
}

void DesktopAppOpenAdSdk::Present(const std::shared_ptr<Ad>& ad) {
  if (!ad) return;
  // Failures are reported from a timer, not inside the caller's Show. The captured pointer keeps
  // the ad alive until its event has gone out.
  auto fail = [this, ad](int code) {
    Later(0, [ad, code] {
      AppOpenAdError err{code, MessageOf(code)};
      ad->OnAdFullScreenContentFailed.Invoke(err);
    });
  };
  if (ad->used) return fail(kAppOpenErrorAlreadyUsed);
  // Comes before the ad is marked used, so an ad refused because another is up can be shown later.
  if (showing_) return fail(kAppOpenErrorNotReady);
  ad->used = true;
  if (Roll(settings_.presentFailureRate)) return fail(kAppOpenErrorInternal);

  ++shows_;
  // Filled at once rather than with the opened event, so a second Show in the same frame is
  // refused.
  showing_ = Showing{ad, loop_.Now(), 0};
  // The opening news first, so an ad that ends at once still opens before it closes.
  Later(0, [this, ad] {
    loop_.engine().lifecycle().Cover(true);
    ad->OnAdFullScreenContentOpened.Invoke();
    ad->OnAdImpressionRecorded.Invoke();
    ad->OnAdPaid.Invoke(AdValue{settings_.currencyCode, settings_.paidMicros});
  });
  // Under any other policy endTimer stays 0 and the ad stays up until Close ends it.
  if (settings_.viewerPolicy == ViewerPolicy::WatchToEnd)
    showing_->endTimer = Later(settings_.adSeconds, [this] { EndShow(); });
  else if (settings_.viewerPolicy == ViewerPolicy::CloseEarly)
    showing_->endTimer = Later(std::min(settings_.closeAfterSeconds, settings_.adSeconds), [this] { EndShow(); });
}

void DesktopAppOpenAdSdk::EndShow() {
  if (!showing_) return;
  // The record is moved out and the slot emptied first, so a further EndShow finds nothing and the
  // closed event is posted once per show.
  Showing s = std::move(*showing_);
  showing_.reset();
  if (s.endTimer) loop_.Cancel(s.endTimer);
  // Closed from the viewer's tap (inside a game call): the news comes on the
  // next frame, cover first, as the ad's screen goes before the game's returns.
  Later(0, [this, ad = s.ad] {
    loop_.engine().lifecycle().Cover(false);
    ad->OnAdFullScreenContentClosed.Invoke();
  });
}

bool DesktopAppOpenAdSdk::ReadCurrentAd(ShowingAppOpenAd& into) const {
  if (!showing_) return false;
  into.adUnitId = showing_->ad->adUnitId();
  into.duration = settings_.adSeconds;
  // An ad of 5 seconds started at 10 has 3 left at 12. The clamp holds the value at 0 when the ad
  // stays up past its length.
  into.secondsLeft = std::max(0.0, into.duration - (loop_.Now() - showing_->startedAt));
  return true;
}

void DesktopAppOpenAdSdk::Close() {
  if (!showing_) return;
  // Requests to close are ignored until the full ad time has run: with 5 seconds from a start at
  // 10, a call at 12 does nothing and one at 15 ends the ad. The tiny addend absorbs
  // floating-point rounding at the boundary.
  if (loop_.Now() - showing_->startedAt + 1e-9 < settings_.adSeconds) return;
  EndShow();
}

void DesktopAppOpenAdSdk::Click() {
  if (showing_) eng::Log::Info("app-open ad clicked");
}

int DesktopAppOpenAdSdk::LoadRequests(const std::string& adUnitId) const {
  auto it = loadRequests_.find(adUnitId);
  return it == loadRequests_.end() ? 0 : it->second;
}

}  // namespace platform
