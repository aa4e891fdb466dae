#include "game/actors/hostages/HeathBar.h"

#include "engine/core/GameObject.h"

namespace game {

void HeathBar::Update() {
  // Taken again when the camera seen at creation is gone (a level made
  // before the main scene's camera, a camera replaced).
  if (!cameraMain) cameraMain = eng::Camera::main();
  if (eng::Camera* cam = cameraMain.get()) transform()->SetForward(-cam->transform()->forward());
}

void HeathBar::LateUpdate() {
  eng::Transform* head = follow.get();
  if (!head) return;
  // followHeight is in the body's own units: a scaled monster scales it too.
  const eng::Transform* body = transform()->parent();
  const float k = body ? body->lossyScale().y : 1.f;
  transform()->SetPosition(head->position() + glm::vec3(0.f, followHeight * k, 0.f));
}

}  // namespace game
