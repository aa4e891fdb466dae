#pragma once
// Scrolls a texture of its object's material at a constant speed.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class AutoScrollUV : public eng::Component {
  ENG_COMPONENT(AutoScrollUV)
 public:
  int targetMaterialSlot = 0;
  std::string propertyName = "_MainTex";
  glm::vec2 scrollSpeed{0.f};  // texture units per second of game time
  glm::vec2 offset{0.f};       // the current texture offset

  void Fields(eng::FieldVisitor& v) override {
    v("targetMaterialSlot", targetMaterialSlot);
    v("propertyName", propertyName);
    v("scrollSpeed", scrollSpeed);
    v("offset", offset);
  }

  void Start() override;
  void Update() override;
};

}  // namespace game
