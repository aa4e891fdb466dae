/*
 * Drives a small state machine with actions that write each handler call to a journal, so the
 * tests can compare exact call orders. A state owns an ordered list of actions, and the machine
 * runs enter, exit and the three tick passes over the current state's list. Many tests change
 * state or edit the list from inside a handler, which is where the order is easiest to break.
 * Misuse is checked through captured log messages, together with proof that nothing changed.
 */
#include "game/flow/FSM.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace game {
namespace {

// Records every handler call as "<name>.<handler>" in a shared journal.
class RecordingAction : public FSMAction {
 public:
  RecordingAction(FSMState* owner, std::string name, std::vector<std::string>& journal)
      : FSMAction(owner), name_(std::move(name)), journal_(journal) {}
  // Optional hooks, run after the journal entry is written, so whatever a hook triggers appears
  // after the call that caused it.
  std::function<void()> onEnter, onUpdate;

  void OnEnter() override {
    journal_.push_back(name_ + ".enter");
    if (onEnter) onEnter();
  }
  void OnUpdate() override {
    journal_.push_back(name_ + ".update");
    if (onUpdate) onUpdate();
  }
  void OnLateUpdate() override { journal_.push_back(name_ + ".late"); }
  void OnFixedUpdate() override { journal_.push_back(name_ + ".fixed"); }
  void OnExit() override { journal_.push_back(name_ + ".exit"); }

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

class FSMTest : public ::testing::Test {
 protected:
  // Adds the action to the state as well as returning it. Callers may drop the result, because the
  // state's list shares ownership.
  std::shared_ptr<RecordingAction> Action(FSMState* s, const std::string& name) {
    auto a = std::make_shared<RecordingAction>(s, name, journal);
    s->AddAction(a);
    return a;
  }
  FSM fsm{"Game FSM"};
  std::vector<std::string> journal;
  eng::LogCapture log;
};

using Journal = std::vector<std::string>;

TEST_F(FSMTest, FirstChangeRunsNoExitAndEachTickRunsItsPass) {
  FSMState* a = fsm.AddState(0);
  Action(a, "a1");
  Action(a, "a2");
  fsm.Tick();  // no current state yet: nothing
  fsm.Start(0);
  fsm.Tick();
  fsm.LateTick();
  fsm.FixedTick();
  // Each pass finishes the whole list, in the order the actions were added, before the next pass
  // begins.
  EXPECT_EQ(journal,
            (Journal{"a1.enter", "a2.enter", "a1.update", "a2.update", "a1.late", "a2.late", "a1.fixed", "a2.fixed"}));
  EXPECT_EQ(fsm.GetCurrentState(), 0);
}

TEST_F(FSMTest, ChangingToTheCurrentStateExitsAndReentersIt) {
  FSMState* a = fsm.AddState(0);
  Action(a, "a");
  fsm.ChangeToState(a);
  journal.clear();
  fsm.ChangeToState(a);
  EXPECT_EQ(journal, (Journal{"a.exit", "a.enter"}));
}

TEST_F(FSMTest, StatesWithoutActionsCanBeEnteredAndLeft) {
  FSMState* empty = fsm.AddState(1);
  FSMState* b = fsm.AddState(2);
  Action(b, "b");
  fsm.ChangeToState(empty);
  fsm.Tick();
  fsm.ChangeToState(b);
  fsm.ChangeToState(empty);
  // The empty state leaves no trace in the journal, so only b's entry and exit appear.
  EXPECT_EQ(journal, (Journal{"b.enter", "b.exit"}));
  EXPECT_EQ(fsm.GetCurrentState(), 1);
}

TEST_F(FSMTest, DuplicateStateIdIsRefusedAndTheFirstStateKept) {
  FSMState* first = fsm.AddState(3);
  FSMState* dest = fsm.AddState(4);
  // The transition and the action are added before the refused call, so the checks below can show
  // that the first state kept both.
  first->AddTransition(1, dest);
  Action(first, "first");
  EXPECT_EQ(fsm.AddState(3), nullptr);
  EXPECT_EQ(log.CountContaining("The FSM already contains: 3", eng::LogLevel::Warning), 1u);
  EXPECT_EQ(fsm.GetState(3), first);
  EXPECT_EQ(first->GetActions().size(), 1u);
  EXPECT_EQ(first->GetTransition(1), dest);
}

TEST_F(FSMTest, MisuseIsLoggedAndChangesNothing) {
  FSMState* a = fsm.AddState(2);
  FSMState* b = fsm.AddState(7);
  a->AddTransition(1, b);
  // The second mapping for event 1 is refused, so the event still leads to b.
  a->AddTransition(1, a);
  EXPECT_EQ(log.CountContaining("state 2 already contains transition for 1", eng::LogLevel::Error), 1u);
  EXPECT_EQ(a->GetTransition(1), b);

  fsm.Start(9);
  EXPECT_EQ(log.CountContaining("The FSM doesn't contain: 9", eng::LogLevel::Warning), 1u);
  EXPECT_EQ(fsm.CurrentState(), nullptr);

  // Reading the state before any change is reported instead of crashing.
  EXPECT_EQ(fsm.GetCurrentState(), -1);
  EXPECT_EQ(fsm.ResolveTransition(1), nullptr);
  fsm.SendEvent(1);
  fsm.ChangeToState(nullptr);
  EXPECT_EQ(fsm.CurrentState(), nullptr);

  fsm.Start(2);
  fsm.SendEvent(5);
  EXPECT_EQ(
      log.CountContaining("The current state 2 of FSM Game FSM has no transition for event 5", eng::LogLevel::Warning),
      1u);
  EXPECT_EQ(fsm.GetCurrentState(), 2);
}

TEST_F(FSMTest, MappedEventExitsThenEntersTheDestination) {
  FSMState* a = fsm.AddState(0);
  FSMState* b = fsm.AddState(1);
  a->AddTransition(10, b);
  Action(a, "a");
  Action(b, "b");
  fsm.Start(0);
  EXPECT_EQ(fsm.ResolveTransition(10), b);
  EXPECT_EQ(fsm.GetCurrentState(), 0);  // resolving changes nothing
  journal.clear();
  a->SendEvent(10);  // a state forwards to its machine
  EXPECT_EQ(journal, (Journal{"a.exit", "b.enter"}));
  EXPECT_EQ(fsm.GetCurrentState(), 1);
}

TEST_F(FSMTest, AddActionRefusesDuplicatesButAcceptsForeignOwners) {
  FSMState* a = fsm.AddState(0);
  FSMState* b = fsm.AddState(1);
  auto own = Action(a, "own");
  a->AddAction(own);
  EXPECT_EQ(log.CountContaining("This state already contains RecordingAction", eng::LogLevel::Warning), 1u);
  auto foreign = std::make_shared<RecordingAction>(b, "foreign", journal);
  a->AddAction(foreign);
  // Unlike a duplicate, an action built for another state gets a warning but still goes in, hence
  // two actions here.
  EXPECT_EQ(log.CountContaining("This state doesn't own RecordingAction", eng::LogLevel::Warning), 1u);
  EXPECT_EQ(a->GetActions().size(), 2u);
  EXPECT_TRUE(a->RemoveAction(own.get()));
  EXPECT_FALSE(a->RemoveAction(own.get()));
  EXPECT_EQ(a->GetActions().size(), 1u);
}

TEST_F(FSMTest, ChangeInsideEnterSkipsLaterEntersButExitsEveryAction) {
  FSMState* a = fsm.AddState(0);
  FSMState* b = fsm.AddState(1);
  auto first = Action(a, "a1");
  Action(a, "a2");
  Action(b, "b");
  first->onEnter = [&] { fsm.ChangeToState(b); };
  fsm.ChangeToState(a);
  // a1's enter hook changes state while a is still being entered. The nested change exits both of
  // a's actions and enters b; the outer pass then stops, so "a2.enter" is missing. OnExit can
  // therefore run on an action whose OnEnter did not.
  EXPECT_EQ(journal, (Journal{"a1.enter", "a1.exit", "a2.exit", "b.enter"}));
  EXPECT_EQ(fsm.GetCurrentState(), 1);
}

TEST_F(FSMTest, ChangeInsideUpdateEndsThatFramesPass) {
  FSMState* a = fsm.AddState(0);
  FSMState* b = fsm.AddState(1);
  auto first = Action(a, "a1");
  Action(a, "a2");
  first->onUpdate = [&] { fsm.ChangeToState(b); };
  fsm.ChangeToState(a);
  journal.clear();
  fsm.Tick();
  // a2 gets its exit but no update, since the pass stops once the state has changed. b has no
  // actions, so entering it adds nothing.
  EXPECT_EQ(journal, (Journal{"a1.update", "a1.exit", "a2.exit"}));
}

TEST_F(FSMTest, ListChangesDuringAPassAreSeenByThatPass) {
  FSMState* a = fsm.AddState(0);
  auto adder = Action(a, "adder");
  fsm.ChangeToState(a);
  bool added = false;
  adder->onUpdate = [&] {
    // `exchange` returns the old value, so only the first update adds an action; otherwise each
    // frame would add one more.
    if (!std::exchange(added, true)) Action(a, "late");
  };
  journal.clear();
  fsm.Tick();
  EXPECT_EQ(journal, (Journal{"adder.update", "late.update"}));

  // An action that removes itself (and is then the list's only owner) must
  // survive its own handler, and the pass must not run past the end.
  auto remover = Action(a, "remover");
  std::weak_ptr<RecordingAction> weak = remover;
  // Captures a raw pointer because a shared one, stored in the action's own hook, would keep the
  // action alive for good and the expiry check would fail.
  remover->onUpdate = [&, raw = remover.get()] { a->RemoveAction(raw); };
  remover.reset();
  journal.clear();
  fsm.Tick();
  EXPECT_EQ(journal, (Journal{"adder.update", "late.update", "remover.update"}));
  // The pass may keep the action alive while its handler runs, but must let go of it by the time
  // Tick() returns.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(a->GetActions().size(), 2u);
}

}  // namespace
}  // namespace game
