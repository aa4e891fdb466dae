#pragma once
// The main camera at the player's vantage point, the bullet camera and the
// slow motion of the last shot.
//
// On a slow-motion level the killing rifle hit on the last monster slows
// game time to a tenth and shows the camera riding the bullet over the end
// of its flight, behind and beside it with the monster ahead. When the bullet reaches the monster the main camera
// takes the bullet camera's pose, time returns to normal, the monster falls
// freely and the camera rises away while turning to keep it in view (the
// watch view) until ResetCamera.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

class CameraController : public eng::Component {
  ENG_COMPONENT(CameraController)
 public:
  eng::Ref<eng::Camera> camera;  // null: the camera on this object
  glm::vec3 offSet{0.f};         // not read
  eng::Ref<eng::Transform> _cacheCamTrans;
  int _enemyIndex = 0;
  eng::RoutineHandle _cameraCoroutine;

  glm::vec3 lobbyPosition{0.f, 11.f, -25.f};  // rest pose, world metres
  glm::vec3 lobbyEuler{14.f, 0.f, 0.f};       // rest pose, degrees (looking down over the map)
  float riseHeight = 50.f;                    // metres risen after the last shot
  float riseTime = 2.f;                       // seconds of the rise
  float turnPerFrame = 1.5f;                  // degrees per frame while watching

  eng::Camera* Camera() const;
  void Init();
  void ResetCamera();
  void SetupLastShopCam(int enemyIndex);
  eng::Routine TweenCameraLastShot();
  // Kept for scenes that call it; it does nothing.
  void SetupCamera(const std::function<void()>&) {}

  void Fields(eng::FieldVisitor& v) override;
};

// The camera riding the bullet. Given the point the bullet will strike
// (FollowTo, before the camera object is shown), it swings out behind, above
// and beside the bullet and keeps both the bullet and the struck monster in
// the frame, pulled in towards the bullet wherever the swung-out place would
// be inside scenery. Without a point it swings to its fixed local pose.
class BulletCameraController : public eng::Component {
  ENG_COMPONENT(BulletCameraController)
 public:
  eng::Ref<eng::Camera> bulletCam;
  glm::vec3 _camMoveTarget{-17.f, 0.f, 10.f};      // local position swung to
  glm::vec3 _camRotationTarget{-1.f, 111.f, 1.f};  // local Euler degrees turned to
  float moveTime = 0.f;                            // seconds, computed
  static constexpr float kSwingSpeed = 200.f;      // metres per second of game time

  // The followed pose, in metres from the bullet: behind it along the
  // flight, above it, and to its left (a portrait frame is narrow).
  float followBack = 4.5f, followUp = 1.4f, followSide = 0.6f;
  // Share of the way from the bullet to the struck point the camera looks
  // at, 0..1: both stay in the frame.
  float lookShare = 0.45f;
  // Metres kept between the camera and scenery.
  static constexpr float kClearance = 0.35f;
  // Layers the camera stays out of: scenery, buildings and props.
  static int SceneryMask();
  // Metres from `from` along `direction` to standing scenery (bodies that
  // move freely are passed through), or maxDistance when none is nearer.
  static float SceneryDistance(const glm::vec3& from, const glm::vec3& direction, float maxDistance);

  void FollowTo(const glm::vec3& struckPoint);
  bool following() const { return following_; }
  const glm::vec3& struckPoint() const { return target_; }
  void CalculateTime();
  void Fields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override { following_ = false; }
  void LateUpdate() override;

 private:
  glm::vec3 target_{0.f}, direction_{0.f, 0.f, 1.f}, startOffset_{0.f};
  float swing_ = 0.f;
  bool following_ = false;
};

class TimeController : public eng::Component {
  ENG_COMPONENT(TimeController)
 public:
  float slowdownValue = 0.1f;  // time scale during the slow motion
  float slowdownLength = 5.f;  // not read
  static constexpr float kNormalFixedStep = 0.02f;

  // Time scale to slowdownValue; the physics step shrinks with it so that
  // physics keeps its resolution relative to the slowed time.
  void DoSlowMotion();
  // Normal time and physics step.
  static void RestoreTime();

  void Fields(eng::FieldVisitor& v) override {
    v("slowdownValue", slowdownValue);
    v("slowdownLength", slowdownLength);
  }
};

}  // namespace game
