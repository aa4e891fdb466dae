#pragma once
// An animator state behaviour that hands the legs between layers: while the
// bool "Run" is set, the leg layer plays at full weight and the other layers
// carrying this behaviour are silenced; standing, the other way round.
#include "engine/anim/StateMachineBehaviour.h"

namespace game {

class WeightAdjustor : public eng::BehaviourOf<WeightAdjustor> {
 public:
  int layerIndexLeg = 2;  // the animator layer of the running legs

  void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& info, int layerIndex) override;
};

}  // namespace game
