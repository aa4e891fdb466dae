#pragma once
// The first-level hint: the screen dims and a hand makes a swipe, once each
// time the object is enabled; at the end the hand is put back and both
// pieces are hidden.
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "game/ui/TapGuard.h"

namespace game {

class TutorialHand : public eng::Component {
  ENG_COMPONENT(TutorialHand)
 public:
  eng::Ref<eng::ui::Image> tutIcon;
  eng::Ref<eng::ui::Image> overlayImg;

  void OnEnable() override;
  void OnDisable() override;
  void Fields(eng::FieldVisitor& v) override {
    v("tutIcon", tutIcon);
    v("overlayImg", overlayImg);
  }

  // Builds the hand over `parent`, inactive.
  static TutorialHand* Build(eng::ui::RectTransform* parent);

 private:
  eng::Sequence run_;
};

// The in-play replay button: restarts the level; the first replay asks for
// an interstitial, then none for ten seconds of game time.
class ReplayButton : public eng::Component, public eng::ui::IPointerDownHandler {
  ENG_COMPONENT(ReplayButton)
 public:
  bool _isShow = true;  // the next replay may show an interstitial

  void OnPointerDown(eng::ui::PointerEventData& eventData) override;
  void ClickReplay();
  eng::Routine SetTurnOnInter();

 private:
  screens::TapGuard tap_;
};

}  // namespace game
