#include "game/combat/LastShot.h"

#include "engine/physics/Collider.h"
#include "game/combat/BaseGun.h"
#include "game/combat/Bullets.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/combat/WeaponHud.h"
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
    // Only the end of the flight is watched: the bullet starts it at most
    // kLastShotPath metres before the point the rifle's ray struck.
    const glm::vec3 struck = gun->hit.point;
    const glm::vec3 from = bullet->transform().position();
    const float length = glm::length(struck - from);
    if (length > kLastShotPath) bullet->transform().SetPosition(struck - (struck - from) / length * kLastShotPath);
    nb->ShowWhole(true);
    if (eng::GameObject* cam = nb->BulletCam.get()) {
      if (auto* follow = cam->GetComponent<BulletCameraController>()) follow->FollowTo(struck);
      cam->SetActive(true);
    }
  }
  // The view is the bullet's alone: no counters, clock, coins or buttons.
  if (WeaponHud* top = rig->Hud()) {
    top->ShowInfoUI(false);
    top->ShowTimeUI(false);
    top->ShowTutUI(false);
    top->ShowDestroyButton(false);
    top->HideUI(false);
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
