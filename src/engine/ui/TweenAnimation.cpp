/*
 * Animates a scale, rotation or position by keeping a clock and computing the value from it afresh
 * each frame. Update advances elapsed_, Evaluate turns it into a leg, a fraction and an eased
 * value, and Apply writes that to the object. While playing, the property is written every frame,
 * even during the delay.
 */
#include "engine/ui/TweenAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

namespace {
float Ease(TweenEase e, float t) {
  constexpr float kPi = 3.14159265358979f;
  switch (e) {
    case TweenEase::Linear: return t;
    case TweenEase::InOutSine: return -(std::cos(kPi * t) - 1.f) * 0.5f;
    case TweenEase::OutQuad: return 1.f - (1.f - t) * (1.f - t);
    case TweenEase::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) * 0.5f;
  }
  return t;
}
}  // namespace

void TweenAnimation::Fields(FieldVisitor& v) {
  v("property", property);
  v("from", from);
  v("to", to);
  v("duration", duration);
  v("delay", delay);
  v("loopType", loopType);
  v("loops", loops);
  v("ease", ease);
  v("autoPlay", autoPlay);
  v("unscaledTime", unscaledTime);
}

glm::vec3 TweenAnimation::Evaluate(float elapsed) const {
  const float t = elapsed - delay;
  if (t <= 0.f) return from;
  const int legs = loops < 0 ? -1 : std::max(loops, 1);
  int leg;
  float frac;
  if (duration <= 0.f) {
    // Without a duration there is nothing to interpolate: the value is the end of the last leg, or
    // of the first when looping forever.
    leg = legs < 0 ? 0 : legs - 1;
    frac = 1.f;
  } else {
    // With duration 0.5 and t = 0.6 the quotient is 1.2: leg 1, 0.2 of the way in. Yoyo runs odd
    // legs backwards, so it eases 0.8 instead.
    leg = static_cast<int>(t / duration);
    frac = t / duration - static_cast<float>(leg);
    // Past the end the last leg's end is held; a Yoyo of two legs therefore finishes at `from`.
    if (legs >= 0 && leg >= legs) leg = legs - 1, frac = 1.f;
  }
  const bool backwards = loopType == TweenLoop::Yoyo && (leg % 2 == 1);
  const float u = backwards ? Ease(ease, 1.f - frac) : Ease(ease, frac);
  return from + (to - from) * u;
}

void TweenAnimation::Play() {
  controlled_ = true;  // an explicit call wins over autoPlay
  // A completed run does not resume; Restart clears complete_.
  if (!complete_) playing_ = true;
}

void TweenAnimation::Pause() {
  controlled_ = true;
  playing_ = false;
}

void TweenAnimation::Restart() {
  controlled_ = true;
  elapsed_ = 0.f;
  complete_ = false;
  playing_ = true;
  Apply(Evaluate(0.f));
}

void TweenAnimation::Start() {
  // A Pause made before Start has set controlled_, so the animation stays paused despite autoPlay.
  if (autoPlay && !controlled_) Play();
}

void TweenAnimation::Update() {
  if (!playing_) return;
  elapsed_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  const float legTime = std::max(duration, 0.f);
  if (loops < 0) {
    // Forever: keep the clock within one period so it never loses precision.
    const float period = legTime * (loopType == TweenLoop::Yoyo ? 2.f : 1.f);
    // Yoyo's period is two legs, which preserves the direction: with legs of 0.5, 1.2 wraps to
    // 0.2. The delay is left out of the wrap, so it is not repeated.
    if (period > 0.f && elapsed_ - delay > period) elapsed_ = delay + std::fmod(elapsed_ - delay, period);
  }
  Apply(Evaluate(elapsed_));
  // Tested after Apply, so the end value is written before playing stops.
  if (loops >= 0 && elapsed_ >= delay + legTime * std::max(loops, 1)) {
    playing_ = false;
    complete_ = true;
  }
}

void TweenAnimation::Apply(const glm::vec3& v) {
  Transform* t = transform();
  if (!t) return;
  switch (property) {
    case TweenProperty::Scale: t->SetLocalScale(v); break;
    case TweenProperty::Rotation: t->SetLocalEulerAngles(v); break;
    case TweenProperty::Position:
      if (RectTransform* rt = GetComponent<RectTransform>())
        rt->anchoredPosition = glm::vec2(v);
      else
        t->SetLocalPosition(v);
      break;
  }
}

}  // namespace eng::ui
