#pragma once
// Base of the weapons in the player's hands. A weapon is a copy of a
// template hung under the main camera by PlayerController::LoadGun. Every
// shot is the same three calls from the controller: ExploreFx (muzzle
// flash), Fire (per weapon class) and Preparing (the reload motion).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class BaseBullet;
class PlayerController;

class BaseGun : public eng::Component {
  ENG_COMPONENT(BaseGun)
 public:
  // ---- Template values ----
  glm::vec3 loadBulletPos{1.2f, -3.2f, 1.f};   // reload pose, local position
  glm::vec3 loadBulletRot{-30.f, 20.f, 25.f};  // reload pose, local Euler degrees
  eng::Ref<eng::Transform> fireFxTrans;        // not read
  eng::Ref<eng::ParticleSystem> fireFx;        // muzzle flash, part of the weapon
  eng::Ref<BaseBullet> bullet;                 // template of the bullet fired

  // ---- Latest shot ----
  eng::Ref<eng::GameObject> bulletObj;
  bool IsEnemy = false;  // the latest rifle ray hit a monster
  eng::Ref<eng::Rigidbody> bulletRigid;
  eng::RaycastHit hit;
  eng::Ref<eng::Camera> main;        // the main camera, taken when the weapon is made
  eng::Ref<PlayerController> owner;  // the controller that loaded it; null: the game's

  // Durations of the reload steps, seconds of game time.
  static constexpr float kReloadSteps[4] = {0.3f, 0.3f, 0.2f, 0.3f};

  // Clears the controller's IsShooting and plays the reload motion (1.1 s),
  // whose end makes the controller interactive again.
  virtual void Preparing();
  // The lobby's damage upgrade: each level adds kDamagePercentPerLevel % of
  // the level's rifle damage, up to kDamageUpgradeCap levels (+30 %),
  // rounded to whole points: 25 -> 26 at level 1, 33 at level 10 and above.
  static constexpr int kDamagePercentPerLevel = 3;
  static constexpr int kDamageUpgradeCap = 10;
  static int UpgradedRifleDamage(int levelDamage, int upgradeLevel);
  // Takes a bullet from the pool at the camera (bulletObj; null on failure).
  // A rifle bullet carries the level's damage raised by the player's damage
  // upgrade.
  void LoadBullet();
  // Vibration, then LoadBullet.
  virtual void Fire();
  // Plays the muzzle flash.
  void ExploreFx();

  PlayerController* Owner() const;

  void Fields(eng::FieldVisitor& v) override;
  void Awake() override;
  void OnDisable() override;
};

}  // namespace game
