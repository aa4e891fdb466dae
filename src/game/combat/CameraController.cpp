#include "game/combat/CameraController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/combat/BaseGun.h"
#include "game/combat/Bullets.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/core/HitTargets.h"
#include "game/core/LevelState.h"
#include "game/core/PlayState.h"

namespace game {

// ---------------------------------------------------------------- main camera

void CameraController::Fields(eng::FieldVisitor& v) {
  v("camera", camera);
  v("offSet", offSet);
  v("_cacheCamTrans", _cacheCamTrans);
  v("_enemyIndex", _enemyIndex);
  v("lobbyPosition", lobbyPosition);
  v("lobbyEuler", lobbyEuler);
  v("riseHeight", riseHeight);
  v("riseTime", riseTime);
  v("turnPerFrame", turnPerFrame);
}

eng::Camera* CameraController::Camera() const { return camera ? camera.get() : GetComponent<eng::Camera>(); }

void CameraController::Init() {
  eng::Camera* cam = Camera();
  _cacheCamTrans = cam ? cam->transform() : transform();
  ResetCamera();
}

void CameraController::ResetCamera() {
  StopCoroutine(_cameraCoroutine);
  _cameraCoroutine = {};
  transform()->SetPosition(lobbyPosition);
  transform()->SetEulerAngles(lobbyEuler);
  eng::Tween::Kill(transform());
  if (eng::Camera* cam = Camera()) eng::Tween::Kill(cam->transform());
}

void CameraController::SetupLastShopCam(int enemyIndex) {
  PlayState* gm = PlayState::Instance();
  PlayerRig* rig = PlayerRig::Get();
  PlayerController* player = gm && rig ? rig->player.get() : nullptr;
  BaseGun* gun = player ? player->SniperGun.get() : nullptr;
  eng::GameObject* bullet = gun ? gun->bulletObj.get() : nullptr;
  NormalBullet* nb = bullet ? bullet->GetComponent<NormalBullet>() : nullptr;
  if (nb && nb->BulletCam) {
    eng::Transform& from = nb->BulletCam->transform();
    transform()->SetPositionAndRotation(from.position(), from.rotation());
  }
  eng::Tween::MoveY(transform(), transform()->position().y + riseHeight, riseTime);
  _enemyIndex = enemyIndex;
  StopCoroutine(_cameraCoroutine);
  _cameraCoroutine = StartCoroutine(TweenCameraLastShot());
  TimeController::RestoreTime();
  LevelState* level = gm ? gm->CurrentLevelState() : nullptr;
  if (level && enemyIndex >= 0 && enemyIndex < static_cast<int>(level->EnemyCount()))
    if (EnemyHitTarget* enemy = level->EnemyAt(static_cast<size_t>(enemyIndex))) enemy->TurnOnRigid();
}

eng::Routine CameraController::TweenCameraLastShot() {
  PlayState* gm = PlayState::Instance();
  LevelState* level = gm ? gm->CurrentLevelState() : nullptr;
  if (!level || _enemyIndex < 0 || _enemyIndex >= static_cast<int>(level->EnemyCount())) co_return;
  EnemyHitTarget* enemy = level->EnemyAt(static_cast<size_t>(_enemyIndex));
  if (!enemy) co_return;
  const glm::vec3 p = enemy->HitPosition();
  glm::vec3 r = p - transform()->position();
  co_await eng::NextFrame();
  for (;;) {
    if (glm::length(r) > 1e-4f) {
      const glm::quat want = eng::LookRotation(r, glm::vec3(0.f, 1.f, 0.f));
      const glm::quat have = transform()->rotation();
      const float angle = glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(have, want)))));
      const float step = angle > turnPerFrame ? turnPerFrame / angle : 1.f;
      transform()->SetRotation(glm::slerp(have, want, step));
    }
    r = p - transform()->position();
    co_await eng::NextFrame();
  }
}

// ---------------------------------------------------------------- bullet camera

void BulletCameraController::Fields(eng::FieldVisitor& v) {
  v("bulletCam", bulletCam);
  v("_camMoveTarget", _camMoveTarget);
  v("_camRotationTarget", _camRotationTarget);
}

void BulletCameraController::CalculateTime() {
  moveTime = glm::length(transform()->localPosition() - _camMoveTarget) / kSwingSpeed;
}

void BulletCameraController::OnEnable() {
  CalculateTime();
  eng::Tween::LocalMove(transform(), _camMoveTarget, moveTime);
  eng::Tween::LocalRotate(transform(), _camRotationTarget, moveTime);
}

// ---------------------------------------------------------------- slow motion

void TimeController::DoSlowMotion() {
  eng::Time::SetTimeScale(slowdownValue);
  eng::Time::SetFixedDeltaTime(eng::Time::timeScale() * kNormalFixedStep);
}

void TimeController::RestoreTime() {
  eng::Time::SetTimeScale(1.f);
  eng::Time::SetFixedDeltaTime(kNormalFixedStep);
}

}  // namespace game
