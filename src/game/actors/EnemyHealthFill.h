#pragma once
// The fill of a monster's world-space health bar: a bar mesh on this object
// scaled along X from its left end, so fillAmount 0.5 shows the left half.
// Also turns the bar (its parent) to face the main camera each frame.
#include "engine/core/Component.h"

namespace game {

class EnemyHealthFill : public eng::Component {
  ENG_COMPONENT(EnemyHealthFill)
 public:
  float width = 2.f;  // metres of a full bar, > 0

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);  // clamped to 0..1

  void Awake() override;
  void LateUpdate() override;
  void Fields(eng::FieldVisitor& v) override {
    v("width", width);
    v("fillAmount", fillAmount_);
  }

 private:
  void Apply();
  float fillAmount_ = 1.f;
};

}  // namespace game
