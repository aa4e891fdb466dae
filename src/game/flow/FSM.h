#pragma once
// A small finite-state machine. The machine owns its states (keyed by id),
// each state owns its actions. Changing state runs the old state's exit pass,
// then the new state's enter pass; Tick/LateTick/FixedTick run the current
// state's update passes. All misuse is logged, never thrown.
//
// A pass runs one handler of every action of one state, in list order. It
// re-reads the list length after each call (actions added during a pass run
// in it) and stops as soon as the machine's current state differs from the
// one current when the pass began, so a state change from inside a handler
// ends the pass in progress.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/flow/FSMAction.h"
#include "game/flow/FSMState.h"

namespace game {

class FSM {
 public:
  using StateActionProcessor = std::function<void(FSMAction&)>;

  explicit FSM(std::string name);
  virtual ~FSM() = default;
  FSM(const FSM&) = delete;
  FSM& operator=(const FSM&) = delete;

  const std::string& Name() const { return name_; }

  // Creates and stores a state; null (with a warning) when the id is taken.
  FSMState* AddState(int id);
  // The state stored under the id, or null.
  FSMState* GetState(int id) const;
  // ChangeToState by id; a warning and no change for an unknown id.
  void Start(int stateId);
  // Exit pass over the current state (if any), then enter pass over `state`.
  // Changing to the current state exits and re-enters it.
  void ChangeToState(FSMState* state);

  void Tick();
  void LateTick();
  void FixedTick();

  // Follows the current state's transition for the event, or warns.
  void SendEvent(int eventId);
  // The current state's destination for the event, without changing anything.
  FSMState* ResolveTransition(int eventId) const;
  // The current state's id; -1 (with a warning) before the first change.
  int GetCurrentState() const;
  FSMState* CurrentState() const { return currentState_; }

  void ProcessStateAction(FSMState* state, const StateActionProcessor& processor);
  void EnterState(FSMState* state);
  void ExitState(FSMState* state);

 private:
  std::string name_;
  FSMState* currentState_ = nullptr;
  std::map<int, std::unique_ptr<FSMState>> stateMap_;
  // Built once so the per-frame passes allocate nothing.
  StateActionProcessor onEnter_, onUpdate_, onLateUpdate_, onFixedUpdate_;
};

}  // namespace game
