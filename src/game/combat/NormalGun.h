#pragma once
// The sniper rifle. Its damage is settled at the trigger by a ray from the
// main camera; the visible bullet it launches carries the impact effects and
// the last-shot camera.
#include <string>
#include <vector>

#include "engine/render/TextMesh.h"
#include "game/combat/BaseGun.h"
#include "game/core/HitTargets.h"

namespace game {

class NormalGun : public BaseGun {
  ENG_COMPONENT(NormalGun)
 public:
  float shootForce = 15.f;                         // impulse on the visible bullet, kg*m/s
  std::vector<eng::Ref<eng::GameObject>> gunList;  // one model per weapon skin
  eng::Ref<eng::TextMesh> x2Pref;                  // headshot marker template
  eng::Ref<eng::ParticleSystem> bloodFx;           // blood splash template
  EnemyHitTarget* m_enemy = nullptr;               // the monster of the latest ray; valid during the shot only

  // Velocity change given to the body a ray strikes (m/s along the view).
  static constexpr float kHitPush = 200.f;
  // Metres at which the headshot marker shows at its template size.
  static constexpr float kHeadshotDistance = 30.f;
  // The layers the rifle ray skips.
  static int RayMask();

  void Fire() override;
  void CheckTargetToTakeDamage();
  void DoBulletEffect(EnemyHitTarget& enemy);
  // Shows the equipped weapon skin.
  void Init();

  void Fields(eng::FieldVisitor& v) override;
  void Start() override;

 private:
  void ShowHeadshot(const glm::vec3& at);
};

}  // namespace game
