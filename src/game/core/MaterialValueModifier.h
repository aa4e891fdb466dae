#pragma once
// Moves a float material property back and forth between two bounds, by a
// fixed step per frame (not per second).
#include <string>

#include "engine/core/Component.h"

namespace game {

class MaterialValueModifier : public eng::Component {
  ENG_COMPONENT(MaterialValueModifier)
 public:
  int targetMaterialSlot = 0;
  std::string propertyName = "_MainTex";
  float valueMin = 0.f;
  float valueMax = 0.f;
  float speed = 0.1f;  // change per frame; its sign flips at each bound
  float value = 0.f;   // the current value

  void Fields(eng::FieldVisitor& v) override {
    v("targetMaterialSlot", targetMaterialSlot);
    v("propertyName", propertyName);
    v("valueMin", valueMin);
    v("valueMax", valueMax);
    v("speed", speed);
    v("value", value);
  }

  void Start() override;
  void Update() override;
  // One frame's step, without touching the material.
  void Step();
};

}  // namespace game
