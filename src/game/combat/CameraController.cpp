/*
 * Places the main camera at rest and in the watch view after the last kill, guides the camera that
 * rides the bullet, and switches game time between slow and normal. Enabling the bullet camera
 * starts its swing, either towards a point given to FollowTo or to a fixed local pose.
 * SetupLastShopCam then takes over that pose, starts a rise and a turning coroutine, and restores
 * time. The tween changes height and the coroutine changes rotation, so both can run together
 * until ResetCamera stops them.
 */
#include "game/combat/CameraController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/combat/BaseGun.h"
#include "game/combat/Bullets.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/combat/WeaponHud.h"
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

// Can return null when neither the reference nor this object supplies a camera, so callers check.
eng::Camera* CameraController::Camera() const { return camera ? camera.get() : GetComponent<eng::Camera>(); }

void CameraController::Init() {
  eng::Camera* cam = Camera();
  _cacheCamTrans = cam ? cam->transform() : transform();
  ResetCamera();
}

void CameraController::ResetCamera() {
  // The watching coroutine has no end of its own and would keep turning the camera away from the
  // rest pose.
  StopCoroutine(_cameraCoroutine);
  _cameraCoroutine = {};
  transform()->SetPosition(lobbyPosition);
  transform()->SetEulerAngles(lobbyEuler);
  // The rise may still be running and would lift the camera off the rest pose again. The camera
  // can sit on another object, so its tweens are killed too.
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
  // Without a bullet camera, the main camera starts its rise from where it already stands.
  if (nb && nb->BulletCam) {
    eng::Transform& from = nb->BulletCam->transform();
    transform()->SetPositionAndRotation(from.position(), from.rotation());
  }
  // The goal is computed from the height just taken over, so the pose must be copied first: from
  // 12 the camera rises to 62.
  eng::Tween::MoveY(transform(), transform()->position().y + riseHeight, riseTime);
  // Has to be set before the coroutine starts, since the coroutine picks its enemy by this index.
  _enemyIndex = enemyIndex;
  StopCoroutine(_cameraCoroutine);
  _cameraCoroutine = StartCoroutine(TweenCameraLastShot());
  TimeController::RestoreTime();
  // The coins come back for the win screen's payout.
  if (WeaponHud* top = rig ? rig->Hud() : nullptr) top->HideUI(true);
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
  // Read once: the camera keeps aiming at the spot where the enemy was when the coroutine started.
  const glm::vec3 p = enemy->HitPosition();
  glm::vec3 r = p - transform()->position();
  co_await eng::NextFrame();
  for (;;) {
    if (glm::length(r) > 1e-4f) {
      const glm::quat want = eng::LookRotation(r, glm::vec3(0.f, 1.f, 0.f));
      const glm::quat have = transform()->rotation();
      // The dot product of two unit quaternions is the cosine of half the angle, hence the
      // doubling. The absolute value is needed because q and -q are the same rotation, and the cap
      // at 1 keeps rounding from giving acos a NaN.
      const float angle = glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(have, want)))));
      // Limits the turn per frame: 30 degrees away with a limit of 1.5 gives a share of 0.05, and
      // within the limit the turn is completed. The limit counts frames, not seconds, so a higher
      // frame rate turns faster.
      const float step = angle > turnPerFrame ? turnPerFrame / angle : 1.f;
      transform()->SetRotation(glm::slerp(have, want, step));
    }
    // The camera is rising, so the direction to the fixed point changes and is taken afresh.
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
  // Measured from the current local pose, which must be the rest pose by now. From a local origin
  // the default target is about 19.7 m away, giving 0.1 s of game time, or about 1 s of real time
  // at a time scale of 0.1.
  moveTime = glm::length(transform()->localPosition() - _camMoveTarget) / kSwingSpeed;
}

int BulletCameraController::SceneryMask() {
  using namespace eng::layers;
  // Body parts and armour are left out, so the monster ahead does not push the camera in.
  return (1 << Default) | (1 << Ground) | (1 << Core) | (1 << Brick) | (1 << Prop) | (1 << BrickKiller);
}

float BulletCameraController::SceneryDistance(const glm::vec3& from, const glm::vec3& direction, float maxDistance) {
  // Loose pieces (severed limbs, flying bricks) are passed through: the
  // camera keeps out of what stands, not out of what flies by.
  float travelled = 0.f;
  for (int i = 0; i < 4; ++i) {
    eng::RaycastHit hit;
    if (!eng::Physics::ObserveRaycast(from + direction * travelled, direction, hit, maxDistance - travelled,
                                      SceneryMask(), eng::QueryTriggerInteraction::Ignore))
      return maxDistance;
    const eng::Rigidbody* body = hit.rigidbody();
    // A collider without a body, or with a kinematic one, stands still and ends the search. The
    // direction must have unit length for the sum to be a distance from the start.
    if (!body || body->isKinematic()) return travelled + hit.distance;
    // Restarts just beyond the loose piece. With one at 2 m and a wall at 4 m, the second ray
    // starts at 2.05, hits after 1.95, and 4 is returned.
    travelled += hit.distance + 0.05f;
    if (travelled >= maxDistance) return maxDistance;
  }
  // After four loose pieces the search stops and reports the distance covered so far, not the full
  // range.
  return travelled;
}

void BulletCameraController::FollowTo(const glm::vec3& struckPoint) {
  target_ = struckPoint;
  // OnEnable reads this flag to choose the mode and to fix the flight direction, so setting it on
  // an already enabled camera would leave those values stale.
  following_ = true;
}

void BulletCameraController::OnEnable() {
  CalculateTime();
  if (following_) {
    // The swing is played by LateUpdate, from where the camera rests.
    const eng::Transform* bullet = transform()->parent();
    const glm::vec3 from = bullet ? bullet->position() : transform()->position();
    const glm::vec3 d = target_ - from;
    direction_ = glm::length(d) > 1e-4f ? glm::normalize(d) : glm::vec3(0.f, 0.f, 1.f);
    // The swing blends from this offset, so the first frame shows the camera where it rested and
    // not at a jump.
    startOffset_ = transform()->position() - from;
    swing_ = 0.f;
    return;
  }
  eng::Tween::LocalMove(transform(), _camMoveTarget, moveTime);
  eng::Tween::LocalRotate(transform(), _camRotationTarget, moveTime);
}

void BulletCameraController::LateUpdate() {
  if (!following_) return;
  const eng::Transform* bullet = transform()->parent();
  if (!bullet) return;
  const glm::vec3 b = bullet->position();
  const glm::vec3 up(0.f, 1.f, 0.f);
  glm::vec3 left = glm::cross(direction_, up);
  // For flight along +Z the cross product gives -X. Flight straight up or down gives a zero
  // vector, so a fixed side is used.
  left = glm::length(left) > 1e-4f ? glm::normalize(left) : glm::vec3(-1.f, 0.f, 0.f);
  // Swung out over moveTime of game time, eased out.
  swing_ = std::min(1.f, swing_ + (moveTime > 0.f ? eng::Time::deltaTime() / moveTime : 1.f));
  // Halfway through the swing, k is already 1 - 0.5 * 0.5 = 0.75.
  const float k = 1.f - (1.f - swing_) * (1.f - swing_);
  // The wanted place, else the same on the right, else straight behind and
  // above: the first that scenery leaves most of its distance free.
  const glm::vec3 wants[3] = {-direction_ * followBack + up * followUp + left * followSide,
                              -direction_ * followBack + up * followUp - left * followSide,
                              -direction_ * followBack * 0.6f + up * followUp * 1.5f};
  glm::vec3 cam = b;
  float bestShare = -1.f;
  for (const glm::vec3& want : wants) {
    const glm::vec3 offset = glm::mix(startOffset_, want, k);
    // Swept from the bullet (outside scenery: its path is the rifle ray's,
    // which reached the monster first) to the wanted place: a segment that
    // crosses no surface ends outside every collider. An observing ray: the
    // camera must not change what the simulation does.
    const float length = glm::length(offset);
    if (length < 1e-4f) continue;
    // The ray reaches past the wanted place by the clearance, which is then taken off again, so a
    // free path yields the full length. With a length of 4 and a wall at 3, the reach is 2.65 and
    // the share 0.66, so the next place is tried.
    const float reach = std::max(0.f, SceneryDistance(b, offset / length, length + kClearance) - kClearance);
    const float share = reach / length;
    // A later place must be strictly better to win, so on a tie the earlier one is kept.
    if (share > bestShare) bestShare = share, cam = b + offset / length * reach;
    if (share > 0.8f) break;
  }
  const glm::vec3 look = glm::mix(b, target_, lookShare) - cam;
  transform()->SetPosition(cam);
  if (glm::length(look) > 1e-4f) transform()->SetRotation(eng::LookRotation(look, up));
}

// ---------------------------------------------------------------- slow motion

void TimeController::DoSlowMotion() {
  eng::Time::SetTimeScale(slowdownValue);
  // Uses the scale set on the line above, so the order matters: at 0.1 the step becomes 0.002 s.
  eng::Time::SetFixedDeltaTime(eng::Time::timeScale() * kNormalFixedStep);
}

// Sets fixed values instead of undoing a change, so it can be called when time was never slowed,
// and repeating it changes nothing.
void TimeController::RestoreTime() {
  eng::Time::SetTimeScale(1.f);
  eng::Time::SetFixedDeltaTime(kNormalFixedStep);
}

}  // namespace game
