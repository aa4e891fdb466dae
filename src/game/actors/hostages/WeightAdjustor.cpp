/*
 * Swaps full weight between the leg layer and the layer being updated, according to the animator's
 * Run flag.
 */
#include "game/actors/hostages/WeightAdjustor.h"

#include "engine/anim/Animator.h"
#include "game/actors/hostages/CharacterAnimatorHashedKey.h"

namespace game {

void WeightAdjustor::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&, int layerIndex) {
  const bool running = animator.GetBool(CharacterAnimatorHashedKey::ToAnimatorHashedKey(CharacterAction::Run));
  animator.SetLayerWeight(layerIndexLeg, running ? 1.f : 0.f);
  // Skipped for the leg layer itself, where it would undo the line above.
  if (layerIndex != layerIndexLeg) animator.SetLayerWeight(layerIndex, running ? 0.f : 1.f);
}

}  // namespace game
