#pragma once
// The picture of the mediation SDK's ads (and the app-open SDK's) on the desktop. On a phone the SDK
// draws its full-screen ads and its banner itself, over the game; the desktop
// stand-in only keeps their state, so this overlay draws it: while an
// interstitial or a rewarded ad shows, a full-screen advert covers the game
// (the serving network, the placement, a countdown ring, a close button once
// closing is allowed); while the banner is shown and has a creative, a strip
// at the bottom of the screen.
//
// It follows the SDK's state every frame (LateUpdate) and never decides
// anything itself: the countdown and the reward are the SDK's. A person's
// taps reach the SDK: the close button closes the ad (a rewarded ad closed
// before its countdown has run out pays nothing), a tap on the advert is a
// click. Under the timer-driven viewer policies of headless runs nobody taps
// and the SDK ends the ad by itself; the overlay still follows, so tests can
// look at it without a renderer.
//
// The cover takes every pointer press while it shows, so the game below
// gets no touches; the banner takes the presses on its strip, as the SDK's
// view does on a phone.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/AppOpenAdSdk.h"
#include "platform/MediationSdk.h"

namespace game {

class AdOverlay : public eng::Component {
  ENG_COMPONENT(AdOverlay)
 public:
  AdOverlay() = default;
  AdOverlay(const AdOverlay& o);
  ~AdOverlay() override;

  // The live overlay, or null.
  static AdOverlay* Instance();

  // Draw order of the overlay's own canvas: above every screen of the game.
  static constexpr int kSortOrder = 30000;

  // ---- Tuning ----
  // Real seconds into a rewarded ad before its close button appears (it
  // forfeits the reward until the countdown has run out), >= 0. Interstitials
  // can be closed only once their countdown has run out.
  float rewardedCloseAfterSeconds = 3.f;

  // ---- Parts (built by BuildAdOverlay) ----
  eng::Ref<eng::GameObject> cover;            // the full-screen ad; active while one shows
  eng::Ref<eng::ui::Image> advert;            // the made-in-code advert picture (a click target)
  eng::Ref<eng::ui::Text> kindText;           // "Rewarded video", "Advertisement", ...
  eng::Ref<eng::ui::Text> networkText;        // the network that served the ad
  eng::Ref<eng::ui::Text> placementText;      // "placement: <name>"
  eng::Ref<eng::ui::Text> statusText;         // rewarded ads: what closing now means
  eng::Ref<eng::GameObject> countdown;        // ring and seconds; active while counting down
  eng::Ref<eng::ui::Image> countdownRing;     // fill: share of the countdown left
  eng::Ref<eng::ui::Text> countdownText;      // whole seconds left, rounded up
  eng::Ref<eng::ui::Button> btnClose;         // active while closing is allowed
  eng::Ref<eng::GameObject> banner;           // the bottom strip; active while the banner shows
  eng::Ref<eng::ui::Image> bannerBackground;  // the colour the game set behind the banner
  eng::Ref<eng::ui::Image> bannerCreative;    // the made-in-code banner picture
  eng::Ref<eng::ui::Text> bannerNetworkText;

  // ---- What the viewer may do ----
  // Whether `ad` may be closed now (see rewardedCloseAfterSeconds).
  static bool CloseAllowed(const platform::ShowingAd& ad, float rewardedCloseAfterSeconds);
  // Whether the SDK's banner is on screen with a creative to show.
  bool BannerShown() const;
  bool Covering() const;

  // ---- Taps ----
  // Closes the showing ad if closing is allowed: finished when its
  // countdown has run out (a rewarded ad pays), closed early otherwise (it
  // does not).
  void OnClickBtnClose();
  // A click on the advert.
  void OnClickAdvert();

  // Follows the SDK's state now (LateUpdate does it every frame).
  void Refresh();

  void Awake() override;
  void LateUpdate() override { Refresh(); }
  void OnDestroy() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  void ShowAd(const platform::ShowingAd& ad);
  // The app-open SDK's ad on screen, in the mediation SDK's terms (in
  // appOpenAd_), or null.
  const platform::ShowingAd* AppOpenShowing();
  void ShowBanner(platform::IMediationSdk* sdk);
  void Subscribe(platform::IMediationSdk* sdk);
  void Unsubscribe();

  // What the SDK's events tell and its state does not: whether the banner
  // has a creative (a failed refresh keeps the last one on screen) and the
  // network that served each ad.
  platform::IMediationSdk* subscribedSdk_ = nullptr;
  std::vector<std::function<void()>> unsubscribe_;
  bool bannerHasCreative_ = false;
  std::string bannerNetwork_;
  std::string adNetwork_;
  // The ad on screen, read each frame into storage kept from frame to frame.
  platform::ShowingAd mediationAd_;
  platform::ShowingAd appOpenAd_;
  platform::ShowingAppOpenAd appOpenRead_;

  // What the texts show, so they are rewritten only on a change.
  int shownSeconds_ = -1;
  int shownStatus_ = -1;
  std::string shownPlacement_;
  int shownKind_ = -1;
};

// Builds the overlay: under `parent` (as its last child, stretched over it)
// or, when null, as a root object with its own canvas drawn above every
// other. Builds once: a second call returns the overlay that exists.
AdOverlay* BuildAdOverlay(eng::ui::RectTransform* parent = nullptr);

}  // namespace game
