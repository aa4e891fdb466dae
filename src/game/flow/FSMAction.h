#pragma once
// One behaviour of a state. Its handlers run as the owning machine enters,
// stays in and leaves the state. Creating an action does not attach it: the
// creator hands it to FSMState::AddAction.
#include <string>

namespace game {

class FSMState;

class FSMAction {
 public:
  explicit FSMAction(FSMState* owner) : owner_(owner) {}
  virtual ~FSMAction() = default;
  FSMAction(const FSMAction&) = delete;
  FSMAction& operator=(const FSMAction&) = delete;

  // The state this action was created for (not necessarily the one it was
  // added to; AddAction warns about the difference).
  FSMState* GetOwner() const { return owner_; }

  virtual void OnEnter() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  // Must not change the machine's state.
  virtual void OnExit() {}

  // Text form used in log messages: the dynamic class name, unqualified.
  virtual std::string ToString() const;

 private:
  FSMState* owner_;
};

}  // namespace game
