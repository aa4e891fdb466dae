#pragma once
// Removes its object a while after the object is enabled: back to the pool,
// or deactivated, or destroyed. Disabling the object cancels the removal;
// the delay starts over at the next enable.
#include "engine/core/Component.h"

namespace game {

class AutoDestructor : public eng::Component {
  ENG_COMPONENT(AutoDestructor)
 public:
  enum class TypeDestroy { Disable = 0, PutToPool = 1, Destroy = 2 };

  float timeDestroy = 1.5f;  // seconds of game time after enabling, >= 0
  bool isPutToPool = true;   // return to the pool; when false, typeDestroy decides
  TypeDestroy typeDestroy = TypeDestroy::Disable;

  void Fields(eng::FieldVisitor& v) override {
    v("timeDestroy", timeDestroy);
    v("isPutToPool", isPutToPool);
    v("typeDestroy", typeDestroy);
  }

  void OnEnable() override;
  void OnDisable() override;
  // The removal itself, as the delay ends.
  void Remove();

 private:
  eng::Routine RemoveLater();
  eng::RoutineHandle pending_;
};

}  // namespace game
