#pragma once
// The game's state machine: four states (LOBBY, IN_GAME, END_GAME, REVIVE),
// one action each. The controller changes state directly; no events or
// transitions are used.
#include <memory>

#include "game/core/Enums.h"
#include "game/flow/FSM.h"

namespace game {

class GameManager;

// Base of the four state actions: each holds the controller.
class GameAction : public FSMAction {
 public:
  GameAction(GameManager* gm, FSMState* owner) : FSMAction(owner), gameManager(gm) {}
  GameManager* gameManager;
};

class LobbyAction final : public GameAction {
 public:
  using GameAction::GameAction;
  void OnEnter() override;
  void OnExit() override;
  std::string ToString() const override { return "LobbyAction"; }
};

class InGameAction final : public GameAction {
 public:
  using GameAction::GameAction;
  void OnEnter() override;
  void OnExit() override;
  std::string ToString() const override { return "InGameAction"; }
};

class EndgameAction final : public GameAction {
 public:
  using GameAction::GameAction;
  void OnEnter() override;
  void OnExit() override;
  std::string ToString() const override { return "EndgameAction"; }

 private:
  void ProcessWinLose(int gold);
};

class ReviveAction final : public GameAction {
 public:
  using GameAction::GameAction;
  void OnEnter() override;
  void OnExit() override;
  std::string ToString() const override { return "ReviveAction"; }
};

class GameFSM final : public FSM {
 public:
  explicit GameFSM(GameManager* gm);

  // LOBBY, IN_GAME, END_GAME and REVIVE go to their state; other values do nothing.
  void ChangeState(GameState state);

  FSMState* lobbyGameState = nullptr;
  FSMState* inGameState = nullptr;
  FSMState* endGameState = nullptr;
  FSMState* reviveGameState = nullptr;
  std::shared_ptr<LobbyAction> lobbyGameAction;
  std::shared_ptr<InGameAction> inGameAction;
  std::shared_ptr<EndgameAction> endGameAction;
  std::shared_ptr<ReviveAction> reviveGameAction;
};

}  // namespace game
