#pragma once
// The game controller as a level scene sees it: CombatControl plus the
// level's registration, the top bar's level counters and the lobby's play
// button. GameManager implements it.
#include "game/combat/CombatControl.h"
#include "game/core/Installed.h"

namespace game {

class LevelHud;
class LevelManager;

class LevelFlowControl : public CombatControl {
 public:
  static LevelFlowControl* Instance() { return Installed<LevelFlowControl>::Get(); }

  virtual LevelManager* CurrentLevelManager() const = 0;
  // A level scene's controller has started: it becomes the current level.
  virtual void OnLevelFinishedLoading(LevelManager* levelManager) = 0;
  // Null when no top bar is wired.
  virtual LevelHud* GetLevelHud() const = 0;
  // Shows or hides the lobby's play button (shown once a level is ready).
  virtual void SetLobbyPlayButtonShown(bool shown) = 0;
};

}  // namespace game
