/*
 * Chains the cover's two tweens, the fade starting from the fill's completion, and turns each
 * return to the foreground into a request for an app-open ad. Both entry points work on the
 * process's app-open manager: Start may set its first-show flag and has the first ad loaded once
 * the SDK completes, while OnApplicationPause reads and resets IsShowAds.
 */
#include "game/services/ads/LoadingStartManager.h"

#include "engine/tween/Tween.h"
#include "game/services/ads/AppOpenAdManager.h"
#include "platform/Platform.h"

namespace game {

bool LoadingStartManager::Covering() const { return group && group->gameObject()->activeInHierarchy(); }

void LoadingStartManager::Start() {
  AppOpenAdManager* manager = AppOpenAdManager::Instance();
  // A run that opens a screen at once keeps the first ad for a later return.
  if (!showCover) manager->isFirtShow = true;
  if (platform::IAppOpenAdSdk* sdk = platform::Platform::AppOpen()) {
    // The completion is not examined: the first load is asked for in any case.
    sdk->Initialize([] { AppOpenAdManager::Instance()->LoadAd(); });
  }

  if (!showCover) {
    if (group) group->gameObject()->SetActive(false);
    return;
  }
  if (group) {
    group->gameObject()->SetActive(true);
    group->alpha = 1.f;
  }
  if (!imgLoading) return;
  imgLoading->SetFillAmount(0.f);
  // Held as a reference and tested again as each tween completes, because the cover may have been
  // destroyed by then.
  eng::Ref<eng::ui::CanvasGroup> cover = group;
  eng::ui::Image* bar = imgLoading.get();
  eng::Tween::To(
      bar, [bar] { return bar->fillAmount(); }, [bar](float f) { bar->SetFillAmount(f); }, 1.f, timeLoading)
      .SetEase(eng::Ease::Linear)
      .OnComplete([cover] {
        if (!cover) return;
        eng::ui::CanvasGroup* g = cover.get();
        eng::Tween::To(
            g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0.f, kFadeSeconds)
            .SetEase(eng::Ease::Linear)
            .OnComplete([cover] {
              if (cover) cover->gameObject()->SetActive(false);
            });
      });
}

void LoadingStartManager::OnApplicationPause(bool pauseStatus) {
  if (pauseStatus) return;
  AppOpenAdManager* manager = AppOpenAdManager::Instance();
  // A cleared flag holds back one return only: this one skips the ad, and the next line arms the
  // flag again.
  if (manager->IsShowAds) manager->ShowAdIfAvailable();
  manager->IsShowAds = true;
}

void LoadingStartManager::Fields(eng::FieldVisitor& v) {
  v("group", group);
  v("imgLoading", imgLoading);
  v("timeLoading", timeLoading);
  v("showCover", showCover);
}

}  // namespace game
