/*
 * Looks the rig up afresh on each call, caching no pointer.
 */
#include "game/combat/PlayerRig.h"

#include "game/core/RunServices.h"

namespace game {

PlayerRig* PlayerRig::Get() { return RunServices::Find<PlayerRig>(); }

}  // namespace game
