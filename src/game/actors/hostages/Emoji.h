#pragma once
// Keeps a flat marker (a world text, an icon) readable: its forward axis
// follows the main camera's, so a camera looking along +Z sees its face.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace game {

class Emoji : public eng::Component {
  ENG_COMPONENT(Emoji)
 public:
  eng::Ref<eng::Camera> cameraMain;

  void Awake() override { cameraMain = eng::Camera::main(); }
  void Update() override;
};

}  // namespace game
