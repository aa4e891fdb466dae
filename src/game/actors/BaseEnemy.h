#pragma once
// Base of every monster: the set-up the level gives it (starting behaviour,
// how it can be destroyed, attack clip, destination, throw target).
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/core/Enums.h"

namespace game {

class BaseEnemy : public eng::Component {
  ENG_COMPONENT(BaseEnemy)
 public:
  StateSelection stateSelection = StateSelection::PATROL;
  DestroySelection destroySelection = DestroySelection::BOTH;
  AttackAnimType attackType = AttackAnimType::KillAttack;
  eng::Ref<eng::Transform> destination;
  eng::Ref<eng::Transform> throwTarget;

  virtual void SelectState(StateSelection s) { stateSelection = s; }
  virtual void SelectDestroy(DestroySelection d) { destroySelection = d; }
  virtual void SetUpDestination(eng::Transform* t) { destination = t; }
  virtual void SetUpThrowTarget(eng::Transform* t) { throwTarget = t; }

  void Fields(eng::FieldVisitor& v) override {
    v("stateSelection", stateSelection);
    v("destroySelection", destroySelection);
    v("attackType", attackType);
    v("destination", destination);
    v("throwTarget", throwTarget);
  }
};

}  // namespace game
