#pragma once
// The projectiles. Every shot takes a bullet from the object pool at the
// camera and the bullet returns itself to the pool.
//   NormalBullet   the rifle's visible bullet: impact effects, armour and
//                  bricks, and on the last shot of a slow-motion level the
//                  bullet camera and the final kill.
//   DestroyBullet  a heavy weapon's shell, steered along an arc to its
//                  target while kinematic, then falling; it deals its damage
//                  when it collides. Kinds: BazookaBullet, CannonBullet
//                  (arcing flight), B52Bullet (dropped from above the target),
//                  PlasmaBullet (returned at once by the plasma strike).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace game {

// Takes an effect from the pool at `position`, turned by `rotation`, and
// plays it; the effect template returns itself to the pool (1 s).
eng::GameObject* SpawnEffect(eng::ParticleSystem* effectTemplate, const glm::vec3& position, const glm::quat& rotation);
// An impact puff where a bullet struck a surface: lifted off it along
// `normal` (so its billboards are not cut by the surface) and turned to
// throw its particles out along the normal.
eng::GameObject* SpawnImpact(eng::ParticleSystem* effectTemplate, const glm::vec3& point, const glm::vec3& normal);
// The rotation turning the world up axis into `normal`.
glm::quat UpTo(const glm::vec3& normal);
// Whether vibration is on in the player's settings, then vibrates.
void VibrateIfOn(long milliseconds);

class BaseBullet : public eng::Component {
  ENG_COMPONENT(BaseBullet)
 public:
  eng::Ref<eng::ParticleSystem> bloodFx;
  eng::Ref<eng::ParticleSystem> exploreFx;
  eng::Ref<eng::Rigidbody> BulletRigid;
  float DamageForce = 0.f;  // not read
  float Damage = 30.f;      // health points per hit

  // Back to the pool at once.
  void Despawn();

  void Fields(eng::FieldVisitor& v) override;
};

class NormalBullet : public BaseBullet {
  ENG_COMPONENT(NormalBullet)
 public:
  std::vector<eng::Ref<eng::GameObject>> bulletList;  // one model per bullet skin
  eng::Ref<eng::GameObject> BulletCam;                // child camera, inactive until the last shot
  bool _isSLow = false;                               // not read
  eng::Ref<eng::Camera> cameraMain;

  // Brick explosion force of a rifle bullet.
  static constexpr float kBrickForce = 20.f;
  // Seconds of game time a bullet that meets nothing flies before it goes
  // back to the pool; on the last shot the sequence is then finished as if
  // it had arrived, so the game never stays in slow motion.
  float lifeTime = 3.f;
  float lastShotLifeTime = 2.f;

  // Share of its model's size the bullet shows in play, 0..1 (a tracer
  // that hides nothing); the last-shot view shows it whole. Seen down the
  // zoomed scope a bullet near the muzzle would cover the target, so it
  // grows in from nothing between these distances (metres flown).
  float plainScale = 0.3f;
  float hiddenFor = 12.f, grownAt = 36.f;

  void Init();
  void CheckSlowDieLastShot();
  void ShowWhole(bool whole);

  void Fields(eng::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& c) override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  float flown_ = 0.f;
  glm::vec3 camStartPos_{0.f};
  glm::quat camStartRot_{1.f, 0.f, 0.f, 0.f};
  bool camPoseKept_ = false;
  std::vector<glm::vec3> skinScales_;  // the skins' own local scales
  glm::vec3 from_{0.f};                // where the flight started
  bool whole_ = false;
  void ScaleSkins(float k);
};

enum class TargetType { Destroy = 0, Bound = 1 };

class DestroyBullet : public BaseBullet {
  ENG_COMPONENT(DestroyBullet)
 public:
  float time = 0.f;  // seconds of guided flight so far
  float t01 = 0.f;   // flight progress, time / kFlightTime
  eng::Ref<eng::Transform> targetTrans;
  glm::vec3 groundPointPos{0.f};
  TargetType targetType = TargetType::Bound;
  eng::RaycastHit hit;  // not read
  eng::Ref<eng::Camera> main;
  bool IsFire = false;
  bool isEnable = false;  // not read

  static constexpr float kFlightTime = 1.2f;  // seconds for t01 to reach 1
  static constexpr float kPropRadius = 8.f;   // props broken around the shell
  static constexpr float kBrickForce = 60.f;

  void SetTarget(eng::Transform* t);
  void SetGroundTarget(const glm::vec3& point);
  // One step of flight; the base breaks the props around the shell.
  virtual void BulletTrajectory();
  glm::vec3 TargetPoint() const;

  void Fields(eng::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnCollisionEnter(const eng::Collision& c) override;

 protected:
  void ArcStep();
};

class BazookaBullet final : public DestroyBullet {
  ENG_COMPONENT(BazookaBullet)
 public:
  void BulletTrajectory() override { ArcStep(); }
};

class CannonBullet final : public DestroyBullet {
  ENG_COMPONENT(CannonBullet)
 public:
  void BulletTrajectory() override { ArcStep(); }
};

// Dropped by the bomber: on its first guided frame it is put above the
// target and let fall.
class B52Bullet final : public DestroyBullet {
  ENG_COMPONENT(B52Bullet)
 public:
  float dropHeight = 40.f;  // metres above the target where the bomb is let go
  float dropSpeed = 15.f;   // m/s downward at release
  void BulletTrajectory() override;
  void Fields(eng::FieldVisitor& v) override;
  void OnDisable() override;

 private:
  bool dropped_ = false;
};

class PlasmaBullet final : public BaseBullet {
  ENG_COMPONENT(PlasmaBullet)
};

// Spins a bullet model about its local Y axis.
class BulletRotation final : public eng::Component {
  ENG_COMPONENT(BulletRotation)
 public:
  float degreesPerSecond = -10000.f;
  void Update() override;
  void Fields(eng::FieldVisitor& v) override { v("degreesPerSecond", degreesPerSecond); }
};

// A shell's model shows only once it is clear of the camera it was fired
// from: from the lens, it would otherwise fill half the view on its first
// frames. Scales the object from nothing within `hiddenWithin` metres of
// where it was shown to its own size at `grownAt`. (It measures from its own
// start, not from the camera: reading the camera's pose every frame would
// change when the physics world sees the rig move.)
class GrowAwayFromCamera final : public eng::Component {
  ENG_COMPONENT(GrowAwayFromCamera)
 public:
  float hiddenWithin = 5.f;  // metres from the start, >= 0
  float grownAt = 12.f;      // metres from the start, > hiddenWithin
  void Awake() override { size_ = transform()->localScale(); }
  void OnEnable() override;
  void LateUpdate() override;
  void Fields(eng::FieldVisitor& v) override {
    v("hiddenWithin", hiddenWithin);
    v("grownAt", grownAt);
  }

 private:
  glm::vec3 size_{1.f}, start_{0.f};
};

}  // namespace game
