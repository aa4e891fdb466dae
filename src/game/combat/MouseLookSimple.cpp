/*
 * Turns the main camera by mouse movement and pushes this component's own object forward while
 * input is held.
 */
#include "game/combat/MouseLookSimple.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace game {

void MouseLookSimple::Update() {
  if (eng::Camera* cam = eng::Camera::main()) {
    eng::Transform* t = cam->transform();
    rotationX = t->localEulerAngles().y + eng::Input::GetAxis("Mouse X") * mouseSensitivity;
    // Pitch accumulates here, within 50 degrees either way: at 49, an axis value of 1 with
    // sensitivity 2 gives 51, cut to 50.
    rotationY = std::clamp(rotationY + eng::Input::GetAxis("Mouse Y") * mouseSensitivity, -50.f, 50.f);
    t->SetLocalEulerAngles({-rotationY, rotationX, 0.f});
  }
  if (eng::Input::GetMouseButton(0) || eng::Input::GetMouseButton(1) || eng::Input::anyKey()) {
    eng::Transform* self = transform();
    self->SetLocalPosition(self->localPosition() +
                           self->localRotation() * glm::vec3(0.f, 0.f, 1.f) * (moveSpeed * eng::Time::deltaTime()));
  }
}

}  // namespace game
