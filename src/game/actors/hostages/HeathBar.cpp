#include "game/actors/hostages/HeathBar.h"

#include "engine/core/GameObject.h"

namespace game {

void HeathBar::Update() {
  // Taken again when the camera seen at creation is gone (a level made
  // before the main scene's camera, a camera replaced).
  if (!cameraMain) cameraMain = eng::Camera::main();
  if (eng::Camera* cam = cameraMain.get()) transform()->SetForward(-cam->transform()->forward());
}

}  // namespace game
