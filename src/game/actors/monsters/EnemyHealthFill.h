#pragma once
// The fill of a monster's world-space health bar: a bar mesh on this object
// scaled along X from one end, so fillAmount 0.5 shows half the bar. The bar
// (its parent, turned by HeathBar) looks along the camera's view reversed,
// so its +X end is the one on the player's left: the fill grows from there.
#include "engine/core/Component.h"

namespace game {

class EnemyHealthFill : public eng::Component {
  ENG_COMPONENT(EnemyHealthFill)
 public:
  float width = 2.f;  // metres of a full bar, > 0

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);  // clamped to 0..1

  void Awake() override;
  void Fields(eng::FieldVisitor& v) override {
    v("width", width);
    v("fillAmount", fillAmount_);
  }

 private:
  void Apply();
  float fillAmount_ = 1.f;
};

}  // namespace game
