/*
 * Starts a delayed pick on the host and checks whether it is still wanted only when the wait ends.
 */
#include "game/core/AutoRandomValue.h"

#include "engine/core/Random.h"

namespace game {

void AutoRandomValue::OnStateEnter(AnimatorParameters& animator, float stateLength, eng::Component& host) {
  host.StartCoroutine(PickLater(animator, stateLength * percentCompleteBeforeCallTrigger));
  shouldStop = false;
}

eng::Routine AutoRandomValue::PickLater(AnimatorParameters& animator, float seconds) {
  co_await eng::WaitForSecondsRealtime(seconds);
  Pick(animator);
}

void AutoRandomValue::Pick(AnimatorParameters& animator) {
  if (shouldStop || animator.GetInteger(valueParameter) == stopValue) return;
  // The upper bound is exclusive, hence the + 1: limits 1 and 3 call Range(1, 4) and give 1, 2 or
  // 3.
  animator.SetInteger(valueParameter, eng::Random::Range(minValue, maxValue + 1));
  if (!transitionParameter.empty()) animator.SetTrigger(transitionParameter);
}

}  // namespace game
