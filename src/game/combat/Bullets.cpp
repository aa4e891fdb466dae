/*
 * Flies pooled projectiles, turns what they strike into effects, sounds and hits on targets, and
 * puts them back in the pool. A rifle bullet starts in OnEnable with its skins scaled to nothing,
 * grows in Update, and ends in a collision, a trigger hit or a timeout. Its collider's trigger
 * flag doubles as the mark of the last shot, whose end runs through CheckSlowDieLastShot to the
 * main camera. A shell needs a target and IsFire set; Update then steers it through the virtual
 * BulletTrajectory until physics takes over, and its collision deals the damage. Because objects
 * are reused, flight state is reset on enable or disable.
 */
#include "game/combat/Bullets.h"

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/combat/BaseGun.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/core/HitTargets.h"
#include "game/core/LevelState.h"
#include "game/core/PlayState.h"
#include "game/core/SimplePool.h"
#include "game/core/Vibration.h"
#include "game/data/ComfortSettings.h"
#include "game/data/PlayerDataManager.h"
#include "game/sound/SoundManager.h"

namespace game {

// ---------------------------------------------------------------- helpers

eng::GameObject* SpawnEffect(eng::ParticleSystem* effectTemplate, const glm::vec3& position,
                             const glm::quat& rotation) {
  // A missing template is tolerated here, so callers pass their effect references unchecked.
  if (!effectTemplate) return nullptr;
  eng::GameObject* fx = SimplePool::Spawn(effectTemplate->gameObject(), position, rotation, true);
  if (fx)
    if (auto* ps = fx->GetComponent<eng::ParticleSystem>()) ps->Play();
  return fx;
}

eng::GameObject* SpawnImpact(eng::ParticleSystem* effectTemplate, const glm::vec3& point, const glm::vec3& normal) {
  constexpr float kLift = 0.4f;  // metres: about the puffs' radius
  const float len = glm::length(normal);
  // A zero-length normal cannot be normalised, so up stands in for it. A hit on flat ground at
  // height 0 puts the puff at 0.4.
  const glm::vec3 n = len > 1e-6f ? normal / len : glm::vec3(0.f, 1.f, 0.f);
  return SpawnEffect(effectTemplate, point + n * kLift, UpTo(n));
}

glm::quat UpTo(const glm::vec3& normal) {
  const float len = glm::length(normal);
  // glm::rotation needs unit vectors. Written as a negated comparison, the test also sends a NaN
  // length to the identity rotation.
  if (!(len > 1e-6f)) return glm::quat(1.f, 0.f, 0.f, 0.f);
  return glm::rotation(glm::vec3(0.f, 1.f, 0.f), normal / len);
}

void VibrateIfOn(long milliseconds) {
  if (!PlayerDataManager::GetVibrationSetting()) return;
  // The toggle switches vibration on and off; the strength scales its length.
  const long scaled = std::lround(static_cast<double>(milliseconds) * ComfortSettings::Current().HapticsScale());
  // Rounding can reach zero: 30 ms at a scale of 0.5 gives 15, at 0.01 it gives 0 and no call is
  // made.
  if (scaled > 0) Vibration::Vibrate(scaled);
}

namespace {
SoundManager* Sound() { return SoundManager::Instance(); }
PlayerController* Player() {
  PlayerRig* rig = PlayerRig::Get();
  return rig ? rig->player.get() : nullptr;
}
// Null when the rig, the player or the gun is absent, so callers must check the result.
BaseGun* Gun() {
  PlayerController* p = Player();
  return p ? p->SniperGun.get() : nullptr;
}
LevelState* Level() {
  PlayState* gm = PlayState::Instance();
  return gm ? gm->CurrentLevelState() : nullptr;
}
// The template's own rotation, for trigger hits, which bring no surface normal to turn the effect
// by.
glm::quat TemplateRotation(const eng::ParticleSystem* fx) {
  return fx ? fx->transform()->rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
}
void HitBuilding(eng::GameObject* brick, float force, bool breakAll) {
  if (BrickHitTarget* building = FindBuildingOf(brick)) {
    // The break-all mark has to be set before the hit is processed. A brick that belongs to no
    // building is ignored.
    if (breakAll) building->SetBreakAll();
    building->CheckBrickListHit(brick->name, force);
  }
}
}  // namespace

// ---------------------------------------------------------------- BaseBullet

void BaseBullet::Fields(eng::FieldVisitor& v) {
  v("bloodFx", bloodFx);
  v("exploreFx", exploreFx);
  v("BulletRigid", BulletRigid);
  v("DamageForce", DamageForce);
  v("Damage", Damage);
}

void BaseBullet::Despawn() {
  // The body is reused, so speed left on it would carry over into the next shot.
  if (eng::Rigidbody* rb = BulletRigid.get()) rb->SetVelocity(glm::vec3(0.f));
  SimplePool::Despawn(gameObject());
}

// ---------------------------------------------------------------- NormalBullet

void NormalBullet::Fields(eng::FieldVisitor& v) {
  BaseBullet::Fields(v);
  v("bulletList", bulletList);
  v("BulletCam", BulletCam);
  v("cameraMain", cameraMain);
  v("lifeTime", lifeTime);
  v("lastShotLifeTime", lastShotLifeTime);
  v("plainScale", plainScale);
  v("hiddenFor", hiddenFor);
  v("grownAt", grownAt);
}

void NormalBullet::Awake() {
  if (!cameraMain) cameraMain = eng::Camera::main();
  skinScales_.clear();
  // Full sizes are recorded before OnEnable scales the skins to zero; ScaleSkins multiplies these
  // and not the current scale, which could not be recovered from zero. An empty slot gets a
  // placeholder so that both lists keep the same indices.
  for (const auto& skin : bulletList) skinScales_.push_back(skin ? skin->transform().localScale() : glm::vec3(1.f));
  if (eng::GameObject* cam = BulletCam.get()) {
    camStartPos_ = cam->transform().localPosition();
    camStartRot_ = cam->transform().localRotation();
    camPoseKept_ = true;
  }
}

void NormalBullet::ScaleSkins(float k) {
  for (size_t i = 0; i < bulletList.size() && i < skinScales_.size(); ++i)
    if (eng::GameObject* g = bulletList[i].get()) g->transform().SetLocalScale(skinScales_[i] * k);
}

void NormalBullet::ShowWhole(bool whole) {
  whole_ = whole;
  // Growth is measured from the position at this moment, so the bullet must already stand at its
  // starting place when it is enabled.
  from_ = transform()->position();
  // Whole shows full size at once and Update then leaves the scale alone; otherwise the skins
  // start at zero and Update grows them.
  ScaleSkins(whole ? 1.f : 0.f);
}

void NormalBullet::OnEnable() {
  Init();
  ShowWhole(false);
  flown_ = 0.f;
  // A bullet back from the pool starts as a plain solid bullet again.
  if (eng::GameObject* cam = BulletCam.get()) {
    cam->SetActive(false);
    // The last-shot view moves this child camera. Without its kept pose, the next swing would
    // start from wherever the previous one ended.
    if (camPoseKept_) {
      cam->transform().SetLocalPosition(camStartPos_);
      cam->transform().SetLocalRotation(camStartRot_);
    }
  }
  // Clearing the trigger flag also clears the last-shot mark that Update reads.
  if (auto* col = GetComponent<eng::Collider>()) col->SetTrigger(false);
}

void NormalBullet::Update() {
  flown_ += eng::Time::deltaTime();
  if (!whole_) {
    const float d = glm::length(transform()->position() - from_);
    // With the default values, 24 m from the start gives (24 - 12) / 24 = 0.5, so the skin shows
    // at 0.5 * 0.3 = 0.15 of its size. The lower bound on the divisor covers grownAt being equal
    // to or below hiddenFor.
    ScaleSkins(plainScale * std::clamp((d - hiddenFor) / std::max(grownAt - hiddenFor, 1e-3f), 0.f, 1.f));
  }
  auto* col = GetComponent<eng::Collider>();
  // A trigger collider marks the last shot: such a bullet reports through OnTriggerEnter, any
  // other through OnCollisionEnter.
  const bool lastShot = col && col->isTrigger();
  if (flown_ < (lastShot ? lastShotLifeTime : lifeTime)) return;
  // Runs before Despawn, so the main camera copies the bullet camera's pose while the bullet is
  // still out of the pool.
  if (lastShot) CheckSlowDieLastShot();
  Despawn();
}

void NormalBullet::Init() {
  // The equipped bullet's id is used as an index into bulletList; an id outside the list leaves
  // all skins hidden.
  const int k = PlayerDataManager::GetIdItem(TypeEquipment::BULLET);
  for (size_t i = 0; i < bulletList.size(); ++i)
    if (eng::GameObject* g = bulletList[i].get()) g->SetActive(static_cast<int>(i) == k);
}

void NormalBullet::OnCollisionEnter(const eng::Collision& c) {
  // One physics step can report several contacts. After the first has despawned the bullet, the
  // rest must not play sounds or break bricks again.
  if (!gameObject()->activeInHierarchy()) return;
  eng::GameObject* other = c.collider ? c.collider->gameObject() : c.gameObject;
  if (!other) return;
  if (SoundManager* sm = Sound()) sm->PlayBulletExplosionSoundFx();
  VibrateIfOn(30);
  // A collision without contact points falls back to the bullet's own position and an upward
  // normal.
  const glm::vec3 point = c.contactCount() > 0 ? c.GetContact(0).point : transform()->position();
  const glm::vec3 normal = c.contactCount() > 0 ? c.GetContact(0).normal : glm::vec3(0.f, 1.f, 0.f);
  BaseGun* gun = Gun();
  const int layer = other->layer();
  // A body part counts only while the gun's IsEnemy is set, whereas armour always reacts. No
  // health is taken here: this branch plays the sound, breaks the armour and spawns the puff.
  if ((layer == eng::layers::BodyPart && gun && gun->IsEnemy) || layer == eng::layers::Armor) {
    if (layer == eng::layers::BodyPart) {
      if (SoundManager* sm = Sound()) sm->PlayEnemyCollsionSound(SoundManager::SoundEnenmyType::Injured);
    } else if (auto* armor = other->GetComponent<ArmorHitTarget>()) {
      armor->Breaking();
    }
    SpawnImpact(bloodFx.get(), point, normal);
  }
  if (layer == eng::layers::Brick) {
    HitBuilding(other, kBrickForce, false);
    SpawnImpact(exploreFx.get(), point, normal);
  }
  // Any struck layer ends the flight, including those that got no effect above.
  Despawn();
}

void NormalBullet::OnTriggerEnter(eng::Collider& otherCollider) {
  if (!gameObject()->activeInHierarchy()) return;
  eng::GameObject* other = otherCollider.gameObject();
  if (other->layer() == eng::layers::BodyPart || other->CompareTag("Enemy") || other->CompareTag("FlyEnemy")) {
    VibrateIfOn(40);
    // A trigger reports no contact points, so the spot on the collider nearest the bullet serves
    // as the wound.
    SpawnEffect(bloodFx.get(), otherCollider.ClosestPoint(transform()->position()), TemplateRotation(bloodFx.get()));
    if (SoundManager* sm = Sound()) sm->PlayEnemyCollsionSound(SoundManager::SoundEnenmyType::Injured);
    CheckSlowDieLastShot();
    Despawn();
  }
  // Bricks are hit without a despawn, so the last-shot bullet flies on through a building towards
  // the enemy.
  if (other->layer() == eng::layers::Brick) HitBuilding(other, kBrickForce, false);
}

void NormalBullet::CheckSlowDieLastShot() {
  LevelState* level = Level();
  // Exactly one enemy may be left: the one this shot is killing, which is still counted until
  // CheckToDie runs below.
  if (!level || level->EnemiesLeft() != 1) return;
  for (size_t i = 0; i < level->EnemyCount(); ++i) {
    EnemyHitTarget* enemy = level->EnemyAt(i);
    // Looks for the enemy whose health has run out but whose death has not been carried out yet;
    // survivors and those already dead are passed over.
    if (!enemy || enemy->HitHealth() > 0.f || enemy->HitIsDead()) continue;
    BaseGun* gun = Gun();
    if (gun) {
      // The bullet is reached through the gun because SetupLastShopCam reads the same bulletObj
      // for its pose. Switching the bullet camera off also ends its follow mode.
      if (eng::GameObject* b = gun->bulletObj.get())
        if (auto* nb = b->GetComponent<NormalBullet>(); nb && nb->BulletCam) nb->BulletCam->SetActive(false);
      gun->gameObject()->SetActive(false);
    }
    PlayerRig* rig = PlayerRig::Get();
    // SetupLastShopCam restores normal time itself. With no camera to call, time must be restored
    // here or the game would stay slowed.
    if (CameraController* cam = rig ? rig->camera.get() : nullptr)
      cam->SetupLastShopCam(static_cast<int>(i));
    else
      TimeController::RestoreTime();
    enemy->CheckToDie();
    return;
  }
}

// ---------------------------------------------------------------- DestroyBullet

void DestroyBullet::Fields(eng::FieldVisitor& v) {
  BaseBullet::Fields(v);
  v("targetTrans", targetTrans);
  v("groundPointPos", groundPointPos);
  v("targetType", targetType);
  v("main", main);
}

void DestroyBullet::Start() {
  if (!main) main = eng::Camera::main();
}

void DestroyBullet::SetTarget(eng::Transform* t) {
  // The transform is kept, not its position, so a moving target is followed during the flight.
  targetTrans = t;
  targetType = TargetType::Destroy;
}

void DestroyBullet::SetGroundTarget(const glm::vec3& point) {
  groundPointPos = point;
  targetType = TargetType::Bound;
}

glm::vec3 DestroyBullet::TargetPoint() const {
  if (targetType == TargetType::Bound) return groundPointPos;
  eng::Transform* t = targetTrans.get();
  // If the target has gone, the shell heads for the last ground point it was given.
  return t ? t->position() : groundPointPos;
}

void DestroyBullet::Update() {
  if (IsFire) BulletTrajectory();
}

void DestroyBullet::BulletTrajectory() {
  // Kept between calls so that the per-frame query can reuse its storage.
  static thread_local std::vector<eng::Collider*> near;
  eng::Physics::OverlapSphere(transform()->position(), kPropRadius, eng::LayerMask::Bit(eng::layers::Prop), near);
  for (eng::Collider* c : near) {
    eng::GameObject* prop = c->gameObject();
    // A prop with several colliders can be listed more than once; after the first pass it is
    // inactive and is skipped.
    if (!prop->activeInHierarchy()) continue;
    prop->SetActive(false);
    eng::Transform* parent = prop->transform().parent();
    // The parent's second child replaces the hidden prop; a parent with fewer than two children
    // has nothing to show.
    if (parent && parent->childCount() > 1) parent->GetChild(1)->gameObject()->SetActive(true);
  }
}

void DestroyBullet::ArcStep() {
  // The qualified name is required: a plain call would dispatch to the subclass override, which
  // calls ArcStep again without end.
  DestroyBullet::BulletTrajectory();
  // Tests the progress left by the previous step, so the release comes on the first step after 0.9
  // * 1.2 = 1.08 s. Clearing IsFire stops further steering, though this step still places the
  // shell once more.
  if (t01 > 0.9f) {
    if (eng::Rigidbody* rb = BulletRigid.get()) {
      rb->SetKinematic(false);
      rb->AddForce(glm::vec3(0.f, -15.f, 0.f), eng::ForceMode::VelocityChange);
    }
    IsFire = false;
  }
  time += eng::Time::deltaTime();
  t01 = time / kFlightTime;
  const glm::vec3 target = TargetPoint();
  eng::Transform* t = transform();
  // Clamped so that a long frame cannot carry the shell past its target. At 0.6 s, t01 is 0.5: the
  // shell covers half of the remaining gap and is lifted by about 10 m.
  const float s = std::clamp(t01, 0.f, 1.f);
  // Each frame starts from where the last one put the shell, so the lift
  // decays by (1 - t01) per frame; the arc is higher at higher frame rates.
  t->SetPosition(glm::mix(t->position(), target, s) + glm::vec3(0.f, 1.f, 0.f) * (10.f * std::sin(t01 * 3.14f)));
}

// Prepares the shell for reuse. The target is not cleared, so a new one must be set for the next
// shot, and flight waits until IsFire is set again.
void DestroyBullet::OnDisable() {
  time = 0.f;
  t01 = 0.f;
  IsFire = false;
}

void DestroyBullet::OnCollisionEnter(const eng::Collision& c) {
  if (!gameObject()->activeInHierarchy()) return;
  eng::GameObject* other = c.collider ? c.collider->gameObject() : c.gameObject;
  if (!other) return;
  if (SoundManager* sm = Sound()) sm->PlayBrokenBuildingSound();
  VibrateIfOn(30);
  const glm::vec3 point = c.contactCount() > 0 ? c.GetContact(0).point : transform()->position();
  const glm::quat facing = UpTo(c.contactCount() > 0 ? c.GetContact(0).normal : glm::vec3(0.f, 1.f, 0.f));
  const int layer = other->layer();
  if (layer == eng::layers::BodyPart || layer == eng::layers::Armor) {
    if (SoundManager* sm = Sound()) sm->PlayEnemyCollsionSound(SoundManager::SoundEnenmyType::Injured);
    SpawnEffect(bloodFx.get(), point, facing);
    SpawnEffect(exploreFx.get(), point, facing);
    if (EnemyHitTarget* enemy = FindEnemyUnderRoot(other)) {
      // Set before the damage, so the mark is already in place if this hit kills.
      enemy->SetDestroyBody();
      // "Name" matches no body part: a shell never severs a single limb.
      enemy->TakeDamage(Damage, "Name");
    }
  }
  if (layer == eng::layers::Brick) {
    // Unlike a rifle bullet, a shell marks the whole building to break and hits with 60 instead of
    // 20.
    HitBuilding(other, kBrickForce, true);
    SpawnEffect(exploreFx.get(), point, facing);
  }
  if (layer == eng::layers::Ground || layer == eng::layers::Hostage) SpawnEffect(exploreFx.get(), point, facing);
  if (eng::Rigidbody* rb = BulletRigid.get()) {
    rb->SetVelocity(glm::vec3(0.f));
    // ArcStep or the bomb drop made the body dynamic; it goes back kinematic so the next flight
    // can be steered by position. BaseBullet::Despawn would clear the speed alone.
    rb->SetKinematic(true);
  }
  SimplePool::Despawn(gameObject());
}

// ---------------------------------------------------------------- kinds

void B52Bullet::Fields(eng::FieldVisitor& v) {
  DestroyBullet::Fields(v);
  v("dropHeight", dropHeight);
  v("dropSpeed", dropSpeed);
}

void B52Bullet::BulletTrajectory() {
  DestroyBullet::BulletTrajectory();
  // Placement happens once per flight; on later frames the bomb falls under physics and just
  // breaks the props it passes.
  if (dropped_) return;
  dropped_ = true;
  // The target is read once, so a target that moves afterwards is not followed. For a target at
  // height 3 the bomb starts at 43.
  transform()->SetPosition(TargetPoint() + glm::vec3(0.f, dropHeight, 0.f));
  transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  if (eng::Rigidbody* rb = BulletRigid.get()) {
    rb->SetKinematic(false);
    rb->SetVelocity(glm::vec3(0.f, -dropSpeed, 0.f));
  }
}

void B52Bullet::OnDisable() {
  DestroyBullet::OnDisable();
  // Without this reset a reused bomb would skip its placement and fall from wherever it was
  // spawned.
  dropped_ = false;
}

void GrowAwayFromCamera::OnEnable() {
  start_ = transform()->position();
  // Hidden at once, so that no frame shows the model at full size before the first LateUpdate.
  transform()->SetLocalScale(glm::vec3(0.f));
}

void GrowAwayFromCamera::LateUpdate() {
  const float d = glm::length(transform()->position() - start_);
  // With the default distances, 8.5 m from the start gives (8.5 - 5) / 7 = 0.5, half size. Running
  // in LateUpdate, this sees the position that Update set in the same frame.
  const float k = std::clamp((d - hiddenWithin) / std::max(grownAt - hiddenWithin, 1e-3f), 0.f, 1.f);
  transform()->SetLocalScale(size_ * k);
}

// Scaled by frame time: at the default rate a 0.02 s frame turns the model by -200 degrees.
void BulletRotation::Update() { transform()->Rotate(glm::vec3(0.f, degreesPerSecond * eng::Time::deltaTime(), 0.f)); }

}  // namespace game
