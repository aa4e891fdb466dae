#include "game/combat/LastShot.h"

#include "engine/physics/Collider.h"
#include "game/combat/BaseGun.h"
#include "game/combat/Bullets.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/core/LevelState.h"
#include "game/core/PlayState.h"

namespace game {

namespace {

// Whether the kill in progress counts as a heavy weapon's. Besides the flag,
// a latest bullet that is not a flying rifle bullet counts: only a rifle
// bullet carries the camera and ends the slow motion, so with another the
// last shot would never finish (a destroy gun loaded from the stored choice
// after a restart leaves the flag clear).
bool HeavyKill(PlayerController* player) {
  if (!player || player->IsDestroyGun) return true;
  BaseGun* gun = player->SniperGun.get();
  eng::GameObject* bullet = gun ? gun->bulletObj.get() : nullptr;
  return bullet && (!bullet->activeInHierarchy() || !bullet->GetComponent<NormalBullet>());
}

}  // namespace

bool CanStartLastShot() {
  PlayState* gm = PlayState::Instance();
  PlayerRig* rig = PlayerRig::Get();
  LevelState* level = gm ? gm->CurrentLevelState() : nullptr;
  PlayerController* player = gm && rig ? rig->player.get() : nullptr;
  return level && level->SlowMotionLevel() && level->EnemiesLeft() == 1 && !HeavyKill(player);
}

void StartLastShotView() {
  PlayState* gm = PlayState::Instance();
  PlayerRig* rig = PlayerRig::Get();
  if (!gm || !rig) return;
  PlayerController* player = rig->player.get();
  BaseGun* gun = player ? player->SniperGun.get() : nullptr;
  eng::GameObject* bullet = gun ? gun->bulletObj.get() : nullptr;
  if (NormalBullet* nb = bullet ? bullet->GetComponent<NormalBullet>() : nullptr) {
    if (nb->BulletCam) nb->BulletCam->SetActive(true);
  }
  if (gun) gun->gameObject()->SetActive(false);
  if (TimeController* time = rig->time.get()) {
    time->gameObject()->SetActive(true);
    time->DoSlowMotion();
  }
  // From now on the bullet passes through scenery and stops at a monster volume.
  if (bullet)
    if (auto* col = bullet->GetComponent<eng::Collider>()) col->SetTrigger(true);
  if (LevelState* level = gm->CurrentLevelState()) level->SetLastShotRunning(true);
  if (player) player->gameObject()->SetActive(false);
}

}  // namespace game
