#pragma once
// The start-up loading cover and the app-open ads' foreground trigger.
//
// When it starts it initialises the app-open ad SDK (whose completion asks
// for the first ad), fills the bar over timeLoading seconds, then fades the
// cover out over 0.2 s and deactivates it. The cover never waits for the SDK
// or for an ad: an ad that loads during the fill is shown over it.
//
// On every return from the background it shows the held app-open ad, unless
// the game itself sent the player away to an interstitial or a rewarded
// video (the mediation controller clears AppOpenAdManager::IsShowAds before
// those); either way the next return may show one again.
//
// Sits on an object that stays active: the cover it fades is a separate
// object, so the foreground trigger outlives it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace game {

class LoadingStartManager : public eng::Component {
  ENG_COMPONENT(LoadingStartManager)
 public:
  // ---- Scene wiring ----
  eng::Ref<eng::ui::CanvasGroup> group;  // the cover; faded out and deactivated at the end
  eng::Ref<eng::ui::Image> imgLoading;   // the bar (filled image)

  // ---- Tuning ----
  float timeLoading = 5.f;  // seconds of game time the bar takes to fill, > 0
  static constexpr float kFadeSeconds = 0.2f;
  // False: no cover at all and no first app-open ad over the game (runs
  // that open a screen straight away); the foreground trigger still works.
  bool showCover = true;

  // The cover is still on screen (filling or fading).
  bool Covering() const;

  void Start() override;
  void OnApplicationPause(bool pauseStatus) override;
  void Fields(eng::FieldVisitor& v) override;
};

}  // namespace game
