/*
 * Fires the heavy weapons. DestroyGun::Fire runs the base shot, takes whatever bulletObj then
 * holds, stops its physics motion and passes it to the strategy picked by destroyGunType. The
 * shell strategy only gives the shell a target and marks it fired, leaving the strike to the
 * shell, while the plasma strategy discards the bullet and applies damage and breakage within the
 * same call. Both aim with one ray along the camera's view, not from the muzzle.
 */
#include "game/combat/DestroyGun.h"

#include "engine/physics/Physics.h"
#include "game/combat/Bullets.h"
#include "game/core/HitTargets.h"
#include "game/core/SimplePool.h"
#include "game/core/Trace.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {
SoundManager* Sound() { return SoundManager::Instance(); }

// False without a camera or when nothing is struck, and callers then drop the shot. Triggers are
// ignored, so a trigger volume around a monster does not stop the ray before its body parts.
bool CastFromCamera(eng::Camera* cam, eng::RaycastHit& hit) {
  if (!cam) return false;
  eng::Transform* view = cam->transform();
  return eng::Physics::Raycast(view->position(), view->forward(), hit, eng::kInfinity, HeavyRayMask(),
                               eng::QueryTriggerInteraction::Ignore);
}

bool IsMonsterPart(const eng::GameObject* g) {
  return g->layer() == eng::layers::BodyPart || g->layer() == eng::layers::Armor;
}
}  // namespace

int HeavyRayMask() { return eng::kDefaultRaycastLayers & ~eng::LayerMask::Bit(eng::layers::Bullet); }

// ---------------------------------------------------------------- shells

void FireHasBullet::SetFire(eng::GameObject* bulletObj, eng::ParticleSystem*, eng::ParticleSystem*) {
  SetTargetToDestroy(bulletObj);
}

void FireHasBullet::SetTargetToDestroy(eng::GameObject* bulletObj) {
  if (!bulletObj) return;
  if (!CastFromCamera(_mainCamera.get(), _hit)) return;  // the shell stays unlaunched at the camera
  auto* shell = bulletObj->GetComponent<DestroyBullet>();
  eng::GameObject* struck = _hit.gameObject();
  if (!shell || !struck) return;
  // A monster part is passed as a transform, anything else as the fixed point where the ray
  // landed.
  if (IsMonsterPart(struck))
    shell->SetTarget(&struck->transform());
  else
    shell->SetGroundTarget(_hit.point);
  // Set last, so a shell is never marked as fired before it has a target.
  shell->IsFire = true;
}

// ---------------------------------------------------------------- plasma

void FireNoBullet::SetFire(eng::GameObject* bulletObj, eng::ParticleSystem* exploreFx, eng::ParticleSystem* bloodFx) {
  // The bullet goes back to the pool before the ray is cast, so a shot that strikes nothing
  // returns it too.
  if (bulletObj) SimplePool::Despawn(bulletObj);
  if (!CastFromCamera(_mainCamera.get(), _hit)) return;
  eng::GameObject* struck = _hit.gameObject();
  if (!struck) return;
  const glm::quat facing = UpTo(_hit.normal);
  const std::string name = struck->name;

  if (IsMonsterPart(struck)) {
    if (SoundManager* sm = Sound()) {
      sm->PlayBrokenBuildingSound();
      sm->PlayEnemyCollsionSound(SoundManager::SoundEnenmyType::Injured);
    }
    SpawnEffect(bloodFx, _hit.point, facing);
    SpawnEffect(exploreFx, _hit.point, facing);
    if (EnemyHitTarget* enemy = FindEnemyUnderRoot(struck)) {
      // Called before TakeDamage, so it is already in effect when the damage is dealt.
      enemy->SetDestroyBody();
      enemy->TakeDamage(kDamage, name);
    }
  }
  if (struck->CompareTag("Apartment")) {
    if (SoundManager* sm = Sound()) sm->PlayBrokenBuildingSound();
    eng::Transform* parent = struck->transform().parent();
    // The struck part's parent must hold the intact building as child 0 and the breakable one as
    // child 1. With fewer than two children nothing is swapped and only the sound plays.
    if (parent && parent->childCount() > 1) {
      parent->GetChild(0)->gameObject()->SetActive(false);
      eng::GameObject* broken = parent->GetChild(1)->gameObject();
      broken->SetActive(true);
      if (auto* building = broken->GetComponent<BrickHitTarget>()) {
        // SetBreakAll only arms the building; the CheckBrickListHit that follows is the hit that
        // breaks every section, so the order matters.
        building->SetBreakAll();
        building->CheckBrickListHit(name, kBrickForce);
      }
    }
  }
  if (struck->layer() == eng::layers::Brick) {
    if (SoundManager* sm = Sound()) sm->PlayBrokenBuildingSound();
    // Here the breakable building is already showing, so it is looked up on the brick's parent and
    // no swap is needed.
    if (BrickHitTarget* building = FindBuildingOf(struck)) {
      building->SetBreakAll();
      building->CheckBrickListHit(name, kBrickForce);
    }
  }
}

// ---------------------------------------------------------------- weapon

std::shared_ptr<IFire> DestroyGun::MakeStrategy(GunTypeName type, eng::Camera* mainCamera) {
  switch (type) {
    case GunTypeName::Plasma: return std::make_shared<FireNoBullet>(mainCamera);
    case GunTypeName::Cannon:
    case GunTypeName::Bazooka:
    case GunTypeName::B52: return std::make_shared<FireHasBullet>(mainCamera);
    default: return nullptr;
  }
}

void DestroyGun::Fields(eng::FieldVisitor& v) {
  BaseGun::Fields(v);
  v("destroyGunType", destroyGunType);
}

void DestroyGun::Start() { _fireAlg = MakeStrategy(destroyGunType, main.get()); }

void DestroyGun::Fire() {
  BaseGun::Fire();
  if (trace::On()) {
    const eng::Transform* view = main ? main->transform() : transform();
    trace::Emit(trace::Kind::Shot,
                {{"weapon", ToString(destroyGunType)}, {"from", view->position()}, {"dir", view->forward()}});
  }
  if (SoundManager* sm = Sound()) sm->PlayShootSoundFx(destroyGunType);
  eng::GameObject* b = bulletObj.get();
  if (!b) return;
  if (auto* rb = b->GetComponent<eng::Rigidbody>()) {
    // Kinematic, so gravity and forces do not carry the shell off.
    rb->SetKinematic(true);
    rb->SetVelocity(glm::vec3(0.f));
  }
  // A weapon fired before its first frame (the last destroy bullet goes out
  // as the rifle is loaded) picks its strategy now.
  if (!_fireAlg) _fireAlg = MakeStrategy(destroyGunType, main.get());
  // No strategy exists for Normal or an unknown type; the sound has played by then, but the bullet
  // is not aimed.
  if (!_fireAlg) return;
  BaseBullet* tpl = bullet.get();
  // The effects come from the bullet template, not from the spawned object, and are null without a
  // template.
  _fireAlg->SetFire(b, tpl ? tpl->exploreFx.get() : nullptr, tpl ? tpl->bloodFx.get() : nullptr);
}

}  // namespace game
