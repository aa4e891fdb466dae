#pragma once
// Spawn layout of a level scene for one map topic: spawn points and targets
// for the generator of levels above 20.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace game {

class DataMapTranform : public eng::Component {
  ENG_COMPONENT(DataMapTranform)
 public:
  std::vector<eng::Ref<eng::Transform>> EnemyTransformData;     // monster spawn points
  std::vector<eng::Ref<eng::Transform>> HostageTransformData;   // hostage spawn points
  std::vector<eng::Ref<eng::Transform>> BuildingTransformData;  // building spawn points; [0] is the throw target
  std::vector<eng::Ref<eng::Transform>> EnemyTargetData;        // monster destinations, one per monster
  std::vector<eng::Ref<eng::Transform>> HostageTargetData;      // hostage destinations, drawn with repetition

  void Fields(eng::FieldVisitor& v) override {
    v("EnemyTransformData", EnemyTransformData);
    v("HostageTransformData", HostageTransformData);
    v("BuildingTransformData", BuildingTransformData);
    v("EnemyTargetData", EnemyTargetData);
    v("HostageTargetData", HostageTargetData);
  }
};

}  // namespace game
