/*
 * Simulates a mediation SDK: full-screen ads that are loaded and shown on request, and ad views
 * that refresh themselves. A full-screen unit goes from Idle through Loading to Ready, and Show
 * returns it to Idle while filling the single showing_ slot. The countdown, the viewer policy or
 * the overlay's calls then lead to EndShow, which pays any reward due, reports the ad hidden and
 * uncovers the app. Views run a separate cycle in which LoadView and ViewLoaded keep setting up
 * each other's timer. Both sides share the random generator and the rotating failure codes.
 */
#include "platform/desktop/DesktopMediationSdk.h"

#include "engine/core/AppLifecycle.h"
#include "engine/core/Log.h"
#include "platform/IdentifierFormats.h"

namespace platform {
namespace {

bool IsUnitId(const std::string& unit) { return formats::IsAdUnitId(unit); }

}  // namespace

DesktopMediationSdk::DesktopMediationSdk(MainLoop& loop, MediationSettings settings)
    : loop_(loop), settings_(std::move(settings)), rng_(settings_.seed) {}

// The flag silences callbacks made through Later. View timers are set on the loop directly, so
// they have to be cancelled by id.
DesktopMediationSdk::~DesktopMediationSdk() {
  *alive_ = false;
  // The loop was handed in and outlives this SDK; the views' timers point here.
  for (auto& [unit, v] : views_)
    if (v.timer) loop_.Cancel(v.timer);
}

MainLoop::TimerId DesktopMediationSdk::Later(double seconds, std::function<void()> fn) {
  std::weak_ptr<bool> alive = alive_;
  return loop_.After(seconds, [alive, fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  });
}

// ---------------------------------------------------------------- start-up

void DesktopMediationSdk::InitializeSdk() {
  // A repeated call, during or after initialisation, does nothing and raises no second event.
  if (initializing_ || initializedFlag_) return;
  if (sdkKey_.empty()) {
    // The phone SDK refuses to start without its key; so do we.
    eng::Log::Error("mediation SDK: no SDK key set, not initialising");
    return;
  }
  initializing_ = true;
  Later(settings_.initDelaySeconds, [this] {
    initializing_ = false;
    // Set before the event, because GetSdkConfiguration gives an empty country code until the flag
    // is true, and handlers may start loads that depend on it.
    initializedFlag_ = true;
    initialized_.Invoke(GetSdkConfiguration());
  });
}

SdkConfiguration DesktopMediationSdk::GetSdkConfiguration() const {
  return {initializedFlag_ ? settings_.countryCode : std::string()};
}

// ---------------------------------------------------------------- draws

bool DesktopMediationSdk::Roll(double chance) {
  if (chance >= 1) return true;
  if (chance <= 0) return false;
  return (rng_.NextU32() / 4294967296.0) < chance;
}

// Walks the configured codes in a circle, so two codes alternate. Full-screen and view failures
// advance the same index.
int DesktopMediationSdk::NextFailureCode() {
  const auto& codes = settings_.loadFailureCodes;
  if (codes.empty()) return 204;
  return codes[failureIndex_++ % codes.size()];
}

FullscreenAdEvents& DesktopMediationSdk::EventsOf(Format f) {
  switch (f) {
    case Format::Inter: return interEvents_;
    case Format::Rewarded: return rewardedEvents_;
    case Format::RewardedInter: return rewardedInterEvents_;
  }
  return interEvents_;
}

// Null marks a format without rewards; CountdownEnded and EndShow use that to skip the payout.
RewardedAdEvents* DesktopMediationSdk::RewardedEventsOf(Format f) {
  if (f == Format::Rewarded) return &rewardedEvents_;
  if (f == Format::RewardedInter) return &rewardedInterEvents_;
  return nullptr;
}

double DesktopMediationSdk::SecondsOf(Format f) const {
  return f == Format::Inter ? settings_.interstitialSeconds : settings_.rewardedSeconds;
}

double DesktopMediationSdk::RevenueOf(Format f) const {
  return f == Format::Inter ? settings_.interstitialRevenue : settings_.rewardedRevenue;
}

const char* DesktopMediationSdk::FormatName(Format f) {
  switch (f) {
    case Format::Inter: return "INTER";
    case Format::Rewarded: return "REWARDED";
    case Format::RewardedInter: return "REWARDED_INTER";
  }
  return "";
}

ShowingAd::Kind DesktopMediationSdk::KindOf(Format f) {
  switch (f) {
    case Format::Inter: return ShowingAd::Kind::Interstitial;
    case Format::Rewarded: return ShowingAd::Kind::Rewarded;
    case Format::RewardedInter: return ShowingAd::Kind::RewardedInterstitial;
  }
  return ShowingAd::Kind::Interstitial;
}

// ---------------------------------------------------------------- full-screen formats

void DesktopMediationSdk::Load(Format f, const std::string& unitId) {
  Unit& u = units_[{f, unitId}];
  ++u.loadRequests;
  // Requests made while the unit is loading or already holds an ad are counted but start nothing,
  // so a unit has at most one load pending.
  if (u.status != UnitStatus::Idle) return;
  u.status = UnitStatus::Loading;
  // Both checks are made now and carried into the timer. A load asked for before initialisation
  // fails with "not initialised" even if the SDK is ready by the time the callback runs.
  const bool valid = IsUnitId(unitId);
  const bool ready = initializedFlag_;
  const double latency = ready ? settings_.loadLatencySeconds : 0.0;
  Later(latency, [this, f, unitId, valid, ready] {
    Unit& unit = units_[{f, unitId}];
    AdErrorInfo err;
    if (!ready) {
      err = {kAdErrorNotInitialized, "SDK not initialised"};
    } else if (!valid) {
      err = {kAdErrorInvalidAdUnit, "invalid ad unit id"};
    } else if (!Roll(settings_.fillRate)) {
      const int code = NextFailureCode();
      err = {code, code == 204 ? "no fill" : "load failed"};
    } else {
      // The status changes before the event, so a handler can show the ad at once.
      unit.status = UnitStatus::Ready;
      unit.network = settings_.networkName;
      AdInfo info{unitId, FormatName(f), unit.network, "", 0};
      EventsOf(f).OnAdLoadedEvent.Invoke(unitId, info);
      return;
    }
    // Back to Idle before the event, so a handler may ask for the next load right away instead of
    // being ignored.
    unit.status = UnitStatus::Idle;
    EventsOf(f).OnAdLoadFailedEvent.Invoke(unitId, err);
  });
}

bool DesktopMediationSdk::IsReady(Format f, const std::string& unitId) const {
  auto it = units_.find({f, unitId});
  return it != units_.end() && it->second.status == UnitStatus::Ready;
}

void DesktopMediationSdk::Show(Format f, const std::string& unitId, const std::string& placement) {
  AdInfo info{unitId, FormatName(f), settings_.networkName, placement, 0};
  // Reports from the loop, so the display-failed event does not arrive inside the game's Show
  // call.
  auto fail = [this, f, unitId, info](AdErrorInfo err) {
    Post([this, f, unitId, info, err] { EventsOf(f).OnAdDisplayFailedEvent.Invoke(unitId, err, info); });
  };
  if (!IsReady(f, unitId)) return fail({kAdErrorNotReady, "ad not ready"});
  // Checked before the unit is set to Idle: an ad refused because another is up stays Ready for a
  // later try.
  if (showing_) return fail({kAdErrorAlreadyShowing, "another ad is showing"});
  Unit& u = units_[{f, unitId}];
  u.status = UnitStatus::Idle;  // a shown ad is used up; the game loads the next
  // Rolled after the status change, so an ad that fails to display is used up and needs a new
  // load.
  if (Roll(settings_.displayFailureRate)) return fail({kAdErrorDisplayFailed, "display failed"});

  Showing s;
  s.format = f;
  s.ad = {KindOf(f), unitId, placement, SecondsOf(f), SecondsOf(f), false};
  s.startedAt = loop_.Now();
  s.info = info;
  // Takes the network name recorded when the ad loaded, so a settings change between load and show
  // does not alter the report.
  s.info.NetworkName = u.network.empty() ? settings_.networkName : u.network;
  s.endTimer = Later(s.ad.duration, [this] { CountdownEnded(); });
  // Needed only when the viewer leaves before the countdown ends. Closing after 5 seconds of a 30
  // second ad brings no reward; with 30 of 30 no timer is set and the countdown ends the show.
  if (settings_.viewerPolicy == ViewerPolicy::CloseEarly && settings_.closeAfterSeconds < s.ad.duration)
    s.closeTimer = Later(settings_.closeAfterSeconds, [this] { Close(); });
  // The click comes after one second or halfway through, whichever is earlier: 1 second into a 30
  // second ad, 0.5 into a 1 second ad.
  if (settings_.viewerPolicy != ViewerPolicy::Interactive && Roll(settings_.clickRate))
    s.clickTimer = Later(std::min(1.0, s.ad.duration / 2), [this] { Click(); });
  showing_ = std::move(s);

  AdInfo shown = showing_->info;
  // Numbers this show so that the posted opening covers the app only if the same show is still up.
  // If it has ended by then, covering would have no matching uncover, yet the displayed and paid
  // events still go out.
  const uint64_t serial = ++showSerial_;
  Post([this, f, unitId, shown, serial] {
    // The ad's screen lies over the game: on a phone that pauses the app.
    if (showing_ && showSerial_ == serial && !covering_) {
      covering_ = true;
      loop_.engine().lifecycle().Cover(true);
    }
    EventsOf(f).OnAdDisplayedEvent.Invoke(unitId, shown);
    // Revenue is set on a copy, so the displayed event, and later the click and hidden events,
    // carry 0.
    AdInfo paid = shown;
    paid.Revenue = RevenueOf(f);
    EventsOf(f).OnAdRevenuePaidEvent.Invoke(unitId, paid);
  });
}

void DesktopMediationSdk::CountdownEnded() {
  if (!showing_) return;
  // This timer has fired, so its id is cleared and EndShow will not cancel it.
  showing_->endTimer = 0;
  if (RewardedEventsOf(showing_->format) && !showing_->ad.rewardEarned) {
    // Under the interactive policy the ad stays up after this, and the mark stops a later Close or
    // Finish from paying again.
    showing_->ad.rewardEarned = true;
    RewardedEventsOf(showing_->format)
        ->OnAdReceivedRewardEvent.Invoke(showing_->ad.adUnitId, AdReward{"coins", 1}, showing_->info);
  }
  if (settings_.viewerPolicy == ViewerPolicy::Interactive) return;  // the viewer closes it
  // No reward is asked for here, as the block above has already paid it where the format has one.
  EndShow(false);
}

// Every way of ending a show passes through here. The record is moved out and showing_ emptied
// before any event, so handlers see no ad showing, and the remaining timers are cancelled so they
// cannot act on a later ad. The reward is reported before the hidden event.
void DesktopMediationSdk::EndShow(bool payReward) {
  if (!showing_) return;
  Showing s = std::move(*showing_);
  showing_.reset();
  for (MainLoop::TimerId t : {s.endTimer, s.closeTimer, s.clickTimer})
    if (t) loop_.Cancel(t);
  const std::string unit = s.ad.adUnitId;
  const AdInfo info = s.info;
  if (payReward && !s.ad.rewardEarned) {
    if (RewardedAdEvents* ev = RewardedEventsOf(s.format)) ev->OnAdReceivedRewardEvent.Invoke(unit, {"coins", 1}, info);
  }
  EventsOf(s.format).OnAdHiddenEvent.Invoke(unit, info);
  // False if the show ended before its posted opening ran; then the app was not covered and must
  // not be uncovered.
  if (covering_) {
    // The game comes back on the next frame, after the hidden news.
    covering_ = false;
    Post([this] { loop_.engine().lifecycle().Cover(false); });
  }
}

bool DesktopMediationSdk::ReadCurrentAd(ShowingAd& into) const {
  if (!showing_) return false;
  into = showing_->ad;
  into.secondsLeft = std::max(0.0, into.duration - (loop_.Now() - showing_->startedAt));
  return true;
}

void DesktopMediationSdk::Close() {
  if (!showing_) return;
  // The countdown may have run out this frame before its timer fired.
  const bool ranOut = loop_.Now() - showing_->startedAt + 1e-9 >= showing_->ad.duration;
  // For a 30 second ad started at 10, closing at 25 pays nothing, while closing at 40 pays even if
  // the countdown timer has yet to fire.
  EndShow(ranOut);
}

// Pays a reward not yet earned, whatever time is left; an interstitial simply ends.
void DesktopMediationSdk::Finish() { EndShow(true); }

// Reports the click only; the ad stays up and its countdown goes on.
void DesktopMediationSdk::Click() {
  if (!showing_) return;
  showing_->clickTimer = 0;
  EventsOf(showing_->format).OnAdClickedEvent.Invoke(showing_->ad.adUnitId, showing_->info);
}

// Units are keyed by format and id, so the counts of one id used under several formats are added
// up. Loads of banners and medium rectangles are not in units_ and do not count.
int DesktopMediationSdk::LoadRequests(const std::string& adUnitId) const {
  int n = 0;
  for (auto& [key, u] : units_)
    if (key.second == adUnitId) n += u.loadRequests;
  return n;
}

// ---------------------------------------------------------------- banner and medium rectangle

void DesktopMediationSdk::CreateBanner(const std::string& adUnitId, AdViewPosition) { CreateView(adUnitId, true); }

void DesktopMediationSdk::CreateMRec(const std::string& adUnitId, AdViewPosition) {
  if (adUnitId.empty()) return;
  CreateView(adUnitId, false);
}

void DesktopMediationSdk::CreateView(const std::string& adUnitId, bool isBanner) {
  View& v = views_[adUnitId];
  // The entry may already exist because SetBannerBackgroundColor made it, so created, not presence
  // in the map, tells whether a view is running. A second creation would otherwise start a second
  // refresh cycle.
  if (v.created) return;
  v.created = true;
  v.isBanner = isBanner;
  v.info = {adUnitId, isBanner ? "BANNER" : "MREC", settings_.networkName, "", 0};
  LoadView(v);
}

void DesktopMediationSdk::LoadView(View& v) {
  const double latency = initializedFlag_ ? settings_.loadLatencySeconds : 0.0;
  // The pointer to the view stays valid because std::map does not move its elements and views are
  // not erased while the SDK lives.
  v.timer = loop_.After(latency, [this, view = &v] { ViewLoaded(*view); });
}

void DesktopMediationSdk::ViewLoaded(View& v) {
  AdViewEvents& ev = v.isBanner ? bannerEvents_ : mrecEvents_;
  const std::string& unitId = v.info.AdUnitIdentifier;
  // Settings may change while running: the kept record follows (same text, same storage).
  v.info.NetworkName = settings_.networkName;
  v.info.Revenue = 0;
  // Readiness and the id are judged when the load ends, so a view created before initialisation
  // recovers on a later refresh.
  if (initializedFlag_ && IsUnitId(unitId) && Roll(settings_.fillRate)) {
    v.loaded = true;
    // A new creative owes a new impression. A failed refresh leaves both flags alone, so the
    // earlier creative stays loaded and is not paid for twice.
    v.impressionPaid = false;
    ev.OnAdLoadedEvent.Invoke(unitId, v.info);
    if (v.visible) PayViewImpression(v);
  } else {
    // The conditions are tried in order, and NextFailureCode runs only in the last case, so the
    // other errors do not use up a configured code.
    const AdErrorInfo err = !initializedFlag_   ? AdErrorInfo{kAdErrorNotInitialized, "SDK not initialised"}
                            : !IsUnitId(unitId) ? AdErrorInfo{kAdErrorInvalidAdUnit, "invalid ad unit id"}
                                                : AdErrorInfo{NextFailureCode(), "load failed"};
    ev.OnAdLoadFailedEvent.Invoke(unitId, err);
  }
  // Ad views refresh (or retry) on their own, with no help from the game.
  v.timer = loop_.After(settings_.bannerRefreshSeconds, [this, view = &v] { LoadView(*view); });
}

// Runs after a load and after ShowBanner, and pays once the view is both loaded and visible,
// whichever comes last. Hiding and showing the same creative again pays nothing more until a
// refresh succeeds.
void DesktopMediationSdk::PayViewImpression(View& v) {
  if (!v.loaded || !v.visible || v.impressionPaid) return;
  v.impressionPaid = true;
  v.info.NetworkName = settings_.networkName;
  v.info.Revenue = settings_.bannerRevenue;
  (v.isBanner ? bannerEvents_ : mrecEvents_).OnAdRevenuePaidEvent.Invoke(v.info.AdUnitIdentifier, v.info);
  // The record is reused for later events, which must not carry this payment.
  v.info.Revenue = 0;
}

void DesktopMediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, uint32_t rgb) {
  // May come before CreateBanner: the entry made here keeps the colour, and CreateView fills in
  // the rest.
  views_[adUnitId].background = rgb;
}

void DesktopMediationSdk::ShowBanner(const std::string& adUnitId) {
  auto it = views_.find(adUnitId);
  if (it == views_.end() || !it->second.created) return;
  it->second.visible = true;
  // Visibility is checked again when this runs, so a banner hidden in the meantime pays nothing.
  Post([this, view = &it->second] { PayViewImpression(*view); });
}

// Only the visible flag changes; the view keeps refreshing while hidden, without paying
// impressions.
void DesktopMediationSdk::HideBanner(const std::string& adUnitId) {
  auto it = views_.find(adUnitId);
  if (it != views_.end()) it->second.visible = false;
}

bool DesktopMediationSdk::BannerVisible(const std::string& adUnitId) const {
  auto it = views_.find(adUnitId);
  return it != views_.end() && it->second.created && it->second.visible;
}

uint32_t DesktopMediationSdk::BannerBackground(const std::string& adUnitId) const {
  auto it = views_.find(adUnitId);
  return it == views_.end() ? 0 : it->second.background;
}

}  // namespace platform
