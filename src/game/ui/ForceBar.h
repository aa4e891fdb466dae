#pragma once
// The sweeping multiplier bar of the win screen: a handle moved along the
// bar by its tween animation; the multiplier is the value of the fifth of
// the bar under the handle (2, 3, 6, 3, 2 by default).
#include <array>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TweenAnimation.h"

namespace game {

class ForceBar : public eng::Component {
  ENG_COMPONENT(ForceBar)
 public:
  eng::Ref<eng::ui::TweenAnimation> handleAnimation;
  eng::Ref<eng::ui::RectTransform> handle;
  float MaxPosition = 600.f;  // canvas units: the handle's anchored x at the right end
  float MinPosition = 0.f;    // canvas units: at the left end
  std::array<int, 5> values{2, 3, 6, 3, 2};
  float positionLocal = 0.f;  // not read

  // The value under the handle; a handle outside the bar reads as the
  // nearest end's value.
  int GetValue() const;
  // Freezes the handle (and so the multiplier).
  void StopRunning();
  // Sets the handle going again from the left end.
  void StartRunning();

  void Fields(eng::FieldVisitor& v) override;
};

}  // namespace game
