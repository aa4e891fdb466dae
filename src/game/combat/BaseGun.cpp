/*
 * Gives weapons their shared firing behaviour: spawning a pooled bullet at the camera and moving
 * the gun through a timed reload. The controller comes from Owner, which falls back to the rig's
 * player and may return null, so its callers check it. Preparing clears IsShooting at once but
 * sets IsInteractive only when the last tween completes.
 */
#include "game/combat/BaseGun.h"

#include "engine/tween/Tween.h"
#include "game/combat/Bullets.h"
#include "game/combat/Handedness.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/core/LevelState.h"
#include "game/core/PlayState.h"
#include "game/core/SimplePool.h"
#include "game/sound/SoundManager.h"

namespace game {

void BaseGun::Fields(eng::FieldVisitor& v) {
  v("loadBulletPos", loadBulletPos);
  v("loadBulletRot", loadBulletRot);
  v("fireFxTrans", fireFxTrans);
  v("fireFx", fireFx);
  v("bullet", bullet);
  v("bulletObj", bulletObj);
  v("IsEnemy", IsEnemy);
  v("bulletRigid", bulletRigid);
  v("main", main);
  v("owner", owner);
}

void BaseGun::Awake() {
  if (!main) {
    PlayerController* p = Owner();
    main = p && p->MainCamera() ? p->MainCamera() : eng::Camera::main();
  }
}

// The reload tweens run on this transform, so this is what stops them when the weapon is disabled.
void BaseGun::OnDisable() { eng::Tween::Kill(transform()); }

PlayerController* BaseGun::Owner() const {
  if (owner) return owner.get();
  PlayerRig* rig = PlayerRig::Get();
  return rig ? rig->player.get() : nullptr;
}

void BaseGun::Preparing() {
  if (PlayerController* p = Owner()) p->IsShooting = false;
  eng::Transform* t = transform();
  // Each step starts when the previous one completes: lowering until 0.3 s, when the sound plays,
  // tilting until 0.6, levelling until 0.8, returning until 1.1. Callbacks test the Ref before
  // touching t, as the weapon may be gone by then.
  eng::Ref<BaseGun> self(this);
  eng::Tween::LocalMove(t, Handed(loadBulletPos), kReloadSteps[0]).OnComplete([self, t] {
    if (!self) return;
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayReloadSoundFx();
    eng::Tween::LocalRotate(t, HandedEuler(self->loadBulletRot), kReloadSteps[1]).OnComplete([self, t] {
      if (!self) return;
      eng::Tween::LocalRotate(t, glm::vec3(0.f), kReloadSteps[2]).OnComplete([self, t] {
        if (!self) return;
        eng::Tween::LocalMove(t, Handed(PlayerController::kGunRestPosition), kReloadSteps[3])
            .SetEase(eng::Ease::OutExpo)
            .OnComplete([self] {
              if (!self) return;
              if (PlayerController* p = self->Owner()) p->IsInteractive = true;
            });
      });
    });
  });
}

void BaseGun::LoadBullet() {
  // Cleared first so that a missing template leaves null, not the previous shot's bullet.
  bulletObj.reset();
  BaseBullet* tpl = bullet.get();
  if (!tpl) return;
  // Damage goes onto the template before the spawn; with no current level the template keeps its
  // earlier value.
  if (auto* rifle = dynamic_cast<NormalBullet*>(tpl)) {
    PlayState* gm = PlayState::Instance();
    if (LevelState* level = gm ? gm->CurrentLevelState() : nullptr)
      rifle->Damage = static_cast<float>(level->RifleDamage());
  }
  eng::Camera* cam = main.get();
  glm::vec3 pos = cam ? cam->transform()->position() : transform()->position();
  glm::quat rot = cam ? cam->transform()->rotation() : transform()->rotation();
  bulletObj = SimplePool::Spawn(tpl->gameObject(), pos, rot, true);
}

void BaseGun::Fire() {
  VibrateIfOn(30);
  LoadBullet();
}

void BaseGun::ExploreFx() {
  if (eng::ParticleSystem* fx = fireFx.get()) fx->Play();
}

}  // namespace game
