/*
 * Keeps one state's event table and its ordered action list, both of which the machine reads:
 * SendEvent goes up to the FSM, which comes back to GetTransition for the destination.
 * Destinations are raw pointers because the machine owns the states, while actions are shared with
 * whoever created them.
 */
#include "game/flow/FSMState.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/flow/FSM.h"

namespace game {

void FSMState::AddTransition(int eventId, FSMState* destination) {
  if (transitionMap_.contains(eventId)) {
    eng::Log::Error(eng::Format("state {0} already contains transition for {1}", id_, eventId));
    return;
  }
  // A null destination is stored too, and GetTransition then answers as it does for an unmapped
  // event.
  transitionMap_.emplace(eventId, destination);
}

FSMState* FSMState::GetTransition(int eventId) const {
  auto it = transitionMap_.find(eventId);
  return it == transitionMap_.end() ? nullptr : it->second;
}

void FSMState::AddAction(std::shared_ptr<FSMAction> action) {
  if (!action) {
    eng::Log::Warning(eng::Str("State ", id_, " was given no action"));
    return;
  }
  if (std::find(actions_.begin(), actions_.end(), action) != actions_.end()) {
    eng::Log::Warning("This state already contains " + action->ToString());
    return;
  }
  if (action->GetOwner() != this) eng::Log::Warning("This state doesn't own " + action->ToString());
  // Moved last, since the checks and messages above still need the pointer.
  actions_.push_back(std::move(action));
}

bool FSMState::RemoveAction(const FSMAction* action) {
  auto it = std::find_if(actions_.begin(), actions_.end(), [action](auto& a) { return a.get() == action; });
  if (it == actions_.end()) return false;
  actions_.erase(it);
  return true;
}

void FSMState::SendEvent(int eventId) {
  if (owner_) owner_->SendEvent(eventId);
}

}  // namespace game
