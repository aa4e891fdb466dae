#pragma once
// A state of an FSM: an id unique within its machine, an ordered list of
// actions and optional event transitions to other states of the machine.
#include <map>
#include <memory>
#include <vector>

#include "game/flow/FSMAction.h"

namespace game {

class FSM;

class FSMState {
 public:
  FSMState(int id, FSM* owner) : id_(id), owner_(owner) {}
  FSMState(const FSMState&) = delete;
  FSMState& operator=(const FSMState&) = delete;

  // Maps an event to a destination. A second mapping for the same event is
  // refused with an error log; the first one stays.
  void AddTransition(int eventId, FSMState* destination);
  // The destination for the event, or null.
  FSMState* GetTransition(int eventId) const;

  // Appends the action. The same action twice is refused (warning); an action
  // created for another state is added all the same (warning).
  void AddAction(std::shared_ptr<FSMAction> action);
  // Removes the first occurrence; true if one was removed.
  bool RemoveAction(const FSMAction* action);
  // The live list (not a copy); passes walk it by index.
  std::vector<std::shared_ptr<FSMAction>>& GetActions() { return actions_; }
  const std::vector<std::shared_ptr<FSMAction>>& GetActions() const { return actions_; }

  // Forwards to the owning machine.
  void SendEvent(int eventId);

  int GetId() const { return id_; }
  FSM* GetOwner() const { return owner_; }

 private:
  int id_;
  FSM* owner_;
  std::map<int, FSMState*> transitionMap_;
  std::vector<std::shared_ptr<FSMAction>> actions_;
};

}  // namespace game
