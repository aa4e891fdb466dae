#pragma once
// Animation-state behaviour that picks a random variant: some time into the
// state it sets an integer animator parameter to a random value and fires an
// optional trigger (idle and attack variants, for instance).
//
// The animator side calls OnStateEnter / OnStateMachineExit / OnEnable /
// OnDisable; the delayed pick runs as a routine on `host` (the animator's
// component), on real time so slow motion does not hold it back.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

// The animator parameters the behaviour touches.
class AnimatorParameters {
 public:
  virtual ~AnimatorParameters() = default;
  virtual int GetInteger(std::string_view name) const = 0;
  virtual void SetInteger(std::string_view name, int value) = 0;
  virtual void SetTrigger(std::string_view name) = 0;
};

class AutoRandomValue {
 public:
  std::string valueParameter;                    // integer parameter set to the random value
  int minValue = 0;                              // inclusive
  int maxValue = 0;                              // inclusive
  int stopValue = 0;                             // while the parameter holds this, nothing changes
  std::string transitionParameter;               // trigger fired after setting; may be empty
  float percentCompleteBeforeCallTrigger = 0.f;  // fraction of the state's length, 0..1
  bool shouldStop = false;

  void Fields(eng::FieldVisitor& v) {
    v("valueParameter", valueParameter);
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("stopValue", stopValue);
    v("transitionParameter", transitionParameter);
    v("percentCompleteBeforeCallTrigger", percentCompleteBeforeCallTrigger);
    v("shouldStop", shouldStop);
  }

  // Schedules the pick after stateLength * percentCompleteBeforeCallTrigger
  // seconds of real time. `animator` must outlive `host`'s routines.
  void OnStateEnter(AnimatorParameters& animator, float stateLength, eng::Component& host);
  void OnStateMachineExit() { shouldStop = true; }
  void OnEnable() { shouldStop = false; }
  void OnDisable() { shouldStop = true; }

  // The pick itself.
  void Pick(AnimatorParameters& animator);

 private:
  eng::Routine PickLater(AnimatorParameters& animator, float seconds);
};

}  // namespace game
