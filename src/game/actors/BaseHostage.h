/*
 * Keeps a hostage's starting behaviour, destination and dead flag as plain data. The virtual
 * setters do nothing but store their value, so a subclass can override them to react to an order.
 */
#pragma once
// Base of the hostages: starting behaviour, destination, revive.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/core/Enums.h"

namespace game {

class BaseHostage : public eng::Component {
  ENG_COMPONENT(BaseHostage)
 public:
  HostageStateSelection stateSelection = HostageStateSelection::IDLE;
  eng::Ref<eng::Transform> destination;
  bool isDead = false;

  virtual void SelectState(HostageStateSelection s) { stateSelection = s; }
  virtual void SetUpDestination(eng::Transform* t) { destination = t; }
  virtual void Revive() { isDead = false; }

  // isDead is not visited, so a visitor sees just these two fields.
  void Fields(eng::FieldVisitor& v) override {
    v("stateSelection", stateSelection);
    v("destination", destination);
  }
};

}  // namespace game
