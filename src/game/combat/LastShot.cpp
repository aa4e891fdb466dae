#include "game/combat/LastShot.h"

#include "engine/physics/Collider.h"
#include "game/actors/MonsterLinks.h"
#include "game/combat/BaseGun.h"
#include "game/combat/Bullets.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"

namespace game {

bool CanStartLastShot() {
  GameManager* gm = GameManager::Instance();
  LevelManager* level = gm ? gm->CurrentLevelManager() : nullptr;
  PlayerController* player = gm ? gm->GetPlayerController() : nullptr;
  return level && player && level->IsSlowMotion && level->EnemyAmount == 1 && !player->IsDestroyGun;
}

void InstallCombatLinks() {
  MonsterLinks& links = MonsterLinks::Get();
  links.isDestroyGun = [] {
    GameManager* gm = GameManager::Instance();
    PlayerController* player = gm ? gm->GetPlayerController() : nullptr;
    return player && player->IsDestroyGun;
  };
  links.startBulletView = [](BaseEnemy&) { StartLastShotView(); };
}

void StartLastShotView() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  PlayerController* player = gm->GetPlayerController();
  BaseGun* gun = player ? player->SniperGun.get() : nullptr;
  eng::GameObject* bullet = gun ? gun->bulletObj.get() : nullptr;
  if (NormalBullet* nb = bullet ? bullet->GetComponent<NormalBullet>() : nullptr) {
    if (nb->BulletCam) nb->BulletCam->SetActive(true);
  }
  if (gun) gun->gameObject()->SetActive(false);
  if (TimeController* time = gm->GetTimeController()) {
    time->gameObject()->SetActive(true);
    time->DoSlowMotion();
  }
  // From now on the bullet passes through scenery and stops at a monster volume.
  if (bullet)
    if (auto* col = bullet->GetComponent<eng::Collider>()) col->SetTrigger(true);
  if (LevelManager* level = gm->CurrentLevelManager()) level->IsLastShot = true;
  if (player) player->gameObject()->SetActive(false);
}

}  // namespace game
