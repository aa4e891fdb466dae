#pragma once
// Turns a monster's health bar toward the player: its forward axis is the
// opposite of the main camera's.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace game {

class HeathBar : public eng::Component {
  ENG_COMPONENT(HeathBar)
 public:
  eng::Ref<eng::Camera> cameraMain;

  void Awake() override { cameraMain = eng::Camera::main(); }
  void Update() override;
};

}  // namespace game
