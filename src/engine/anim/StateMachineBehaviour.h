#pragma once
// Code attached to an animator state (or to a whole layer, where it hears
// every state of that layer). The controller keeps one prototype; each animator
// that uses the controller gets its own copy (Clone), so a behaviour may keep
// per-character state in its fields.
//
// Calls, per state visit: OnStateEnter when a transition into the state starts,
// OnStateUpdate on every later animator update while the state plays (also
// while it fades in or out), OnStateExit when the transition out of it ends,
// and OnStateMachineExit when the state leaves its layer's machine through an
// exit transition (before that transition's OnStateExit).
#include <memory>
#include <string_view>

namespace eng {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual std::unique_ptr<StateMachineBehaviour> Clone() const = 0;

  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  virtual void OnStateMachineExit(Animator&, int /*layerIndex*/) {}
};

// Supplies Clone for a copyable behaviour: class Foo : public BehaviourOf<Foo>.
template <class Derived>
class BehaviourOf : public StateMachineBehaviour {
 public:
  std::unique_ptr<StateMachineBehaviour> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace eng
