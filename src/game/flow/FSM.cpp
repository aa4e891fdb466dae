/*
 * Runs handler passes over the actions of one current state. Start and SendEvent look up a state
 * and hand it to ChangeToState, while the ticks go straight to ProcessStateAction, the loop behind
 * every pass. All of them share currentState_, which is null until the first change; until then
 * the ticks silently do nothing, but SendEvent and GetCurrentState warn.
 */
#include "game/flow/FSM.h"

#include "engine/core/Log.h"

namespace game {

FSM::FSM(std::string name)
    : name_(std::move(name)),
      onEnter_([](FSMAction& a) { a.OnEnter(); }),
      onUpdate_([](FSMAction& a) { a.OnUpdate(); }),
      onLateUpdate_([](FSMAction& a) { a.OnLateUpdate(); }),
      onFixedUpdate_([](FSMAction& a) { a.OnFixedUpdate(); }) {}

FSMState* FSM::AddState(int id) {
  if (stateMap_.contains(id)) {
    eng::Log::Warning(eng::Str("The FSM already contains: ", id));
    return nullptr;
  }
  auto state = std::make_unique<FSMState>(id, this);
  // Taken before the move empties the unique_ptr. The pointer stays valid for the machine's
  // lifetime, since the map owns the state and nothing here removes one.
  FSMState* raw = state.get();
  stateMap_.emplace(id, std::move(state));
  return raw;
}

FSMState* FSM::GetState(int id) const {
  auto it = stateMap_.find(id);
  return it == stateMap_.end() ? nullptr : it->second.get();
}

void FSM::Start(int stateId) {
  FSMState* state = GetState(stateId);
  if (!state) {
    eng::Log::Warning(eng::Str("The FSM doesn't contain: ", stateId));
    return;
  }
  ChangeToState(state);
}

void FSM::ChangeToState(FSMState* state) {
  if (!state) {
    eng::Log::Warning(eng::Str("FSM ", name_, " was asked to change to no state"));
    return;
  }
  if (currentState_) ExitState(currentState_);
  // Must come between the two passes, because each pass ends when currentState_ changes. Say A
  // changes to B and B's first OnEnter changes to C: B is exited and C entered inside that call,
  // then B's outer enter pass sees C and skips its remaining actions.
  currentState_ = state;
  EnterState(state);
}

void FSM::Tick() {
  if (currentState_) ProcessStateAction(currentState_, onUpdate_);
}

void FSM::LateTick() {
  if (currentState_) ProcessStateAction(currentState_, onLateUpdate_);
}

void FSM::FixedTick() {
  if (currentState_) ProcessStateAction(currentState_, onFixedUpdate_);
}

void FSM::SendEvent(int eventId) {
  if (!currentState_) {
    eng::Log::Warning(eng::Str("FSM ", name_, " has no current state for event ", eventId));
    return;
  }
  if (FSMState* next = currentState_->GetTransition(eventId)) {
    ChangeToState(next);
    return;
  }
  eng::Log::Warning(
      eng::Format("The current state {0} of FSM {1} has no transition for event ", currentState_->GetId(), name_) +
      std::to_string(eventId));
}

FSMState* FSM::ResolveTransition(int eventId) const {
  return currentState_ ? currentState_->GetTransition(eventId) : nullptr;
}

int FSM::GetCurrentState() const {
  if (!currentState_) {
    eng::Log::Warning(eng::Str("FSM ", name_, " has no current state yet"));
    return -1;
  }
  return currentState_->GetId();
}

void FSM::ProcessStateAction(FSMState* state, const StateActionProcessor& processor) {
  if (!state) return;
  auto& actions = state->GetActions();
  if (actions.empty()) return;
  FSMState* remembered = currentState_;
  for (size_t i = 0; i < actions.size(); ++i) {
    // Only the pointer is compared, so a handler that changes to the same state again does not end
    // this pass.
    if (currentState_ != remembered) break;
    // Hold the action while it runs: its handler may remove it from the list.
    std::shared_ptr<FSMAction> action = actions[i];
    processor(*action);
  }
}

void FSM::EnterState(FSMState* state) { ProcessStateAction(state, onEnter_); }

void FSM::ExitState(FSMState* state) {
  ProcessStateAction(state, [](FSMAction& a) { a.OnExit(); });
}

}  // namespace game
