#pragma once
// Easing curves: f(0) = 0, f(1) = 1; back and elastic overshoot in between.
namespace eng {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
};

// The eased fraction for t in [0, 1] (t is clamped).
float Evaluate(Ease ease, float t);

}  // namespace eng
