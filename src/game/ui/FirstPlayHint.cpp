#include "game/ui/FirstPlayHint.h"

#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/core/PlayState.h"
#include "game/data/ComfortSettings.h"
#include "game/data/PlayerDataManager.h"

namespace game {

void FirstPlayHint::Update() {
  PlayState* gm = PlayState::Instance();
  if (!gm) return;
  const bool inPlay = gm->InPlay();
  if (inPlay && !wasInPlay_ && hand && !GetHasFiredOnce()) {
    PlayerDataManager* data = gm->GetPlayerDataManager();
    if (data && data->GetDataLevel().level == 1) {
      // Enabling the hand's object runs its animation from the start.
      hand->SetActive(false);
      hand->SetActive(true);
      ++timesShown_;
    }
  }
  wasInPlay_ = inPlay;
  PlayerRig* rig = PlayerRig::Get();
  PlayerController* player = rig ? rig->player.get() : nullptr;
  const bool armed = player && player->CanShoot;
  // A release with the scope open always fires, and only leaving play (not
  // in play any more) disarms otherwise.
  if (inPlay && armedBefore_ && !armed && !GetHasFiredOnce()) SetHasFiredOnce();
  armedBefore_ = inPlay && armed;
}

}  // namespace game
