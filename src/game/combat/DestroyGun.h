#pragma once
// The heavy special weapons (cannon, bazooka, plasma gun, B52 bomber). A
// shot hands the bullet to a firing strategy chosen by the weapon type:
// FireHasBullet steers a shell to what the camera's ray struck; FireNoBullet
// (plasma) strikes at once.
#include <memory>

#include "game/combat/BaseGun.h"
#include "game/core/Enums.h"

namespace game {

class IFire {
 public:
  virtual ~IFire() = default;
  virtual void SetFire(eng::GameObject* bulletObj, eng::ParticleSystem* exploreFx, eng::ParticleSystem* bloodFx) = 0;
};

// The heavy weapons' ray: from the camera along its view, unlimited. It
// skips the "Bullet" layer so that the shell just spawned at the camera is
// never its own target.
int HeavyRayMask();

class FireHasBullet final : public IFire {
 public:
  explicit FireHasBullet(eng::Camera* mainCamera) : _mainCamera(mainCamera) {}
  void SetFire(eng::GameObject* bulletObj, eng::ParticleSystem* exploreFx, eng::ParticleSystem* bloodFx) override;
  // Aims the shell at the struck monster part, or at the struck point.
  void SetTargetToDestroy(eng::GameObject* bulletObj);

  eng::Ref<eng::Camera> _mainCamera;
  eng::RaycastHit _hit;
};

class FireNoBullet final : public IFire {
 public:
  static constexpr float kDamage = 100.f;
  static constexpr float kBrickForce = 60.f;
  explicit FireNoBullet(eng::Camera* mainCamera) : _mainCamera(mainCamera) {}
  void SetFire(eng::GameObject* bulletObj, eng::ParticleSystem* exploreFx, eng::ParticleSystem* bloodFx) override;

  eng::Ref<eng::Camera> _mainCamera;
  eng::RaycastHit _hit;
};

class DestroyGun : public BaseGun {
  ENG_COMPONENT(DestroyGun)
 public:
  GunTypeName destroyGunType = GunTypeName::Cannon;
  std::shared_ptr<IFire> _fireAlg;  // chosen when the weapon starts

  void Fire() override;
  // The strategy for destroyGunType (none for Normal or an unknown value).
  static std::shared_ptr<IFire> MakeStrategy(GunTypeName type, eng::Camera* mainCamera);

  void Fields(eng::FieldVisitor& v) override;
  void Start() override;
};

}  // namespace game
