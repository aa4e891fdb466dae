#pragma once
// Starts the attribution SDK when its object starts: debug logging by a
// scene flag, the developer key from the build settings, conversion-data
// callbacks (which only log what arrives) when asked for.
#include "engine/core/Component.h"

namespace game {

class AttributionStartup : public eng::Component {
  ENG_COMPONENT(AttributionStartup)
 public:
  bool isDebug = false;            // verbose SDK logging
  bool getConversionData = false;  // register for the install's attribution data

  void Start() override;
  void Fields(eng::FieldVisitor& v) override {
    v("isDebug", isDebug);
    v("getConversionData", getConversionData);
  }
};

}  // namespace game
