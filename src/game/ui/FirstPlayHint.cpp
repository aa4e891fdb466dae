#include "game/ui/FirstPlayHint.h"

#include "game/combat/PlayerController.h"
#include "game/data/ComfortSettings.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"

namespace game {

void FirstPlayHint::Update() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const bool inPlay = gm->IsStartGame;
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
  PlayerController* player = gm->GetPlayerController();
  const bool armed = player && player->CanShoot;
  // A release with the scope open always fires, and only leaving play (not
  // in play any more) disarms otherwise.
  if (inPlay && armedBefore_ && !armed && !GetHasFiredOnce()) SetHasFiredOnce();
  armedBefore_ = inPlay && armed;
}

}  // namespace game
