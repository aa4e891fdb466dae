#pragma once
// The main camera at the player's vantage point, the bullet camera and the
// slow-motion controller.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace game {

class CameraController : public eng::Component {
  ENG_COMPONENT(CameraController)
 public:
  glm::vec3 lobbyPosition{0.f, 11.f, -25.f};  // vantage point, world metres
  glm::vec3 lobbyEuler{12.f, 0.f, 0.f};       // looking down over the map, degrees

  void Init() { ResetCamera(); }
  // Back to the vantage point after play or a watch view.
  void ResetCamera() {
    transform()->SetPosition(lobbyPosition);
    transform()->SetEulerAngles(lobbyEuler);
  }
  void Fields(eng::FieldVisitor& v) override {
    v("lobbyPosition", lobbyPosition);
    v("lobbyEuler", lobbyEuler);
  }
};

class BulletCameraController : public eng::Component {
  ENG_COMPONENT(BulletCameraController)
};

class TimeController : public eng::Component {
  ENG_COMPONENT(TimeController)
};

}  // namespace game
