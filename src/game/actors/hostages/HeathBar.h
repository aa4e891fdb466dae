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
  // Null: the bar stays where it is placed. Else it rides `follow` (a
  // monster's head bone) at followHeight metres above it, so a crouching or
  // crawling body keeps its bar on its head. followHeight is in the units
  // of the bar's parent (the body), whose scale it takes.
  eng::Ref<eng::Transform> follow;
  float followHeight = 0.f;

  void Awake() override { cameraMain = eng::Camera::main(); }
  void Update() override;
  void LateUpdate() override;
  void Fields(eng::FieldVisitor& v) override {
    v("follow", follow);
    v("followHeight", followHeight);
  }
};

}  // namespace game
