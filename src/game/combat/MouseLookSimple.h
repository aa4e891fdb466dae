#pragma once
// A free-look camera for trying scenes with a mouse: the pointer's motion
// turns the main camera, and holding a button or any key moves this object
// forward.
#include "engine/core/Component.h"

namespace game {

class MouseLookSimple : public eng::Component {
  ENG_COMPONENT(MouseLookSimple)
 public:
  float rotationY = 0.f;
  float rotationX = 0.f;
  float mouseSensitivity = 2.f;
  float moveSpeed = 100.f;  // metres per second while a button or key is held

  void Update() override;
  void Fields(eng::FieldVisitor& v) override {
    v("rotationY", rotationY);
    v("rotationX", rotationX);
    v("mouseSensitivity", mouseSensitivity);
    v("moveSpeed", moveSpeed);
  }
};

}  // namespace game
