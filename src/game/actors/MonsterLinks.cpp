/*
 * Builds the default links and holds the one shared set that callers go through. Get creates it on
 * first use; Reset assigns over it in place, so references from Get stay valid but replaced links
 * are lost.
 */
#include "game/actors/MonsterLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/flow/GameManager.h"

namespace game {

namespace {

MonsterLinks Defaults() {
  MonsterLinks l;
  l.isDestroyGun = [] { return false; };
  l.startBulletView = [](BaseEnemy&) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (TimeController* tc = gm->GetTimeController()) tc->gameObject()->SetActive(true);
    eng::Time::SetTimeScale(0.05f);
    // The step shrinks by the same factor as time: 0.05 * 0.02 = 0.001 s.
    eng::Time::SetFixedDeltaTime(0.05f * 0.02f);
    if (PlayerController* pc = gm->GetPlayerController()) pc->gameObject()->SetActive(false);
  };
  // The force is dropped here, as the message carries just the brick's name.
  l.brickHit = [](eng::Collider& brick, float) {
    if (eng::Transform* parent = brick.transform()->parent())
      parent->gameObject()->SendMessage("CheckBrickListHit", brick.gameObject()->name);
  };
  return l;
}

}  // namespace

MonsterLinks& MonsterLinks::Get() {
  static MonsterLinks links = Defaults();
  return links;
}

void MonsterLinks::Reset() { Get() = Defaults(); }

}  // namespace game
