/*
 * Plays the hint as one tween sequence held in run_, and builds the two images it animates.
 * Enabling the object resets both images and starts the sequence afresh; disabling it kills the
 * sequence. Build sets the image references while the root is inactive, so the first activation
 * finds them in place.
 */
#include "game/ui/TutorialHand.h"

#include "game/ui/UiKit.h"

namespace game {
namespace {

eng::Tween Fade(eng::ui::Image* img, float to, float seconds) {
  return eng::Tween::To(
      img, [img] { return img->alpha(); }, [img](float a) { img->SetAlpha(a); }, to, seconds);
}

eng::Tween MoveX(eng::ui::RectTransform* rt, float to, float seconds) {
  return eng::Tween::To(
      rt, [rt] { return rt->anchoredPosition.x; }, [rt](float x) { rt->anchoredPosition.x = x; }, to, seconds);
}

}  // namespace

void TutorialHand::OnEnable() {
  eng::ui::Image* icon = tutIcon.get();
  eng::ui::Image* overlay = overlayImg.get();
  if (!icon || !overlay) return;
  run_.Kill();
  icon->gameObject()->SetActive(true);
  overlay->gameObject()->SetActive(true);
  icon->SetAlpha(0.f);
  overlay->SetAlpha(0.f);
  icon->transform()->SetLocalEulerAngles({0, 0, 0});
  eng::ui::RectTransform* iconRt = icon->rectTransform();
  eng::Ref<eng::ui::Image> iconRef = icon, overlayRef = overlay;
  eng::Ref<eng::ui::RectTransform> rtRef = iconRt;
  run_ = eng::Tween::NewSequence();
  // Append queues a step after the last and Join runs one beside it: dim, hand in, swipe left,
  // tilt to -27 degrees and back, then hand and dimming fade out together.
  run_.Append(Fade(overlay, 0.8f, 0.5f))
      .Append(Fade(icon, 1.f, 0.5f))
      .Append(MoveX(iconRt, -157.f, 0.4f))
      .Append(eng::Tween::LocalRotate(icon->transform(), glm::vec3(0, 0, -27), 0.3f).SetLoops(2, eng::LoopType::Yoyo))
      .Append(Fade(icon, 0.f, 0.5f))
      .Join(Fade(overlay, 0.f, 0.5f).OnComplete([iconRef, overlayRef, rtRef] {
        // The swipe leaves the hand at x -157, so it returns to 0 for the next run. The Refs are
        // tested because this runs long after OnEnable has returned.
        if (rtRef) rtRef->anchoredPosition.x = 0.f;
        if (iconRef) iconRef->gameObject()->SetActive(false);
        if (overlayRef) overlayRef->gameObject()->SetActive(false);
      }));
}

void TutorialHand::OnDisable() { run_.Kill(); }

TutorialHand* TutorialHand::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = Fill("TutorialHand", parent);
  root->gameObject()->SetActive(false);
  eng::ui::RectTransform* overlayRt = Fill("OverlayImg", root);
  auto* overlay = overlayRt->gameObject()->AddComponent<eng::ui::Image>();
  overlay->color = eng::gfx::Color(0, 0, 0, 0);
  // Touches pass through the dimming to whatever lies beneath.
  overlay->raycastTarget = false;
  eng::ui::Image* icon = ImageNode("TutIcon", root, "icon_hand", {0.5f, 0.5f}, {0, -200}, {200, 250});
  icon->rectTransform()->pivot = {0.45f, 0.9f};
  auto* hand = root->gameObject()->AddComponent<TutorialHand>();
  hand->tutIcon = icon;
  hand->overlayImg = overlay;
  return hand;
}

}  // namespace game
