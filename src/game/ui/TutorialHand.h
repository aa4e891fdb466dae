#pragma once
// The first-level hint: the screen dims and a hand makes a swipe, once each
// time the object is enabled; at the end the hand is put back and both
// pieces are hidden.
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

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

}  // namespace game
