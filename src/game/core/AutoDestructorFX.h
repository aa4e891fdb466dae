#pragma once
// Returns its object to the pool when the particle effect on it stops (the
// particle system sends "OnParticleSystemStopped" to its object).
#include "engine/core/Component.h"

namespace game {

class AutoDestructorFX : public eng::Component {
  ENG_COMPONENT(AutoDestructorFX)
 public:
  void OnParticleSystemStopped();
  bool OnMessage(std::string_view message, const eng::MessageArg& arg) override;
};

}  // namespace game
