#pragma once
// The first play's swipe hint: when level 1's play begins for a player who
// has never fired, the tutorial hand runs once over the play view. The first
// shot is stored, so the hand does not come back, on a retry or after a
// restart. The hand takes no touches: play under it goes on as without it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class FirstPlayHint : public eng::Component {
  ENG_COMPONENT(FirstPlayHint)
 public:
  eng::Ref<eng::GameObject> hand;  // the TutorialHand's object

  int timesShown() const { return timesShown_; }

  void Update() override;
  void Fields(eng::FieldVisitor& v) override { v("hand", hand); }

 private:
  bool wasInPlay_ = false;
  bool armedBefore_ = false;  // the scope was open at the last frame
  int timesShown_ = 0;
};

}  // namespace game
