#pragma once
// Turns its object at a constant angular speed on the game clock.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class Spinner : public eng::Component {
  ENG_COMPONENT(Spinner)
 public:
  glm::vec3 rotationSpeed{0.f, 120.f, 0.f};  // degrees per second about each world axis
  glm::vec3 lastEulerAngles{0.f};            // the angles last applied, degrees

  void Fields(eng::FieldVisitor& v) override {
    v("rotationSpeed", rotationSpeed);
    v("lastEulerAngles", lastEulerAngles);
  }

  void OnEnable() override;
  void Update() override;
};

}  // namespace game
