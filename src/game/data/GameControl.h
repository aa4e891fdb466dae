#pragma once
// The game controller (flow/GameManager) as the folders below it see it:
// the play state, the commands that move a level along, the player's data
// and the level being played. Monsters, hostages, breakables, weapons, level
// and screens call up through this or one of its extensions (CombatControl,
// LevelFlowControl, ScreenControl), never through GameManager itself, so the
// folders stay a one-way chain. It sits in data because it hands out the
// player's data and wallet.
#include <string>

#include "game/core/Enums.h"
#include "game/core/Installed.h"

namespace game {

class LevelState;
class PlayerDataManager;
class Profile;
struct DataLevel;

class GameControl {
 public:
  // The live controller, or null (none woke yet, or it was destroyed).
  static GameControl* Instance() { return Installed<GameControl>::Get(); }
  virtual ~GameControl() = default;

  // ---- Play state ----
  // A level is being played (IN_GAME or REVIVE): GameManager::IsStartGame.
  virtual bool InPlay() const = 0;
  virtual void SetInPlay(bool inPlay) = 0;
  // In the lobby: GameManager::IsLobbyState.
  virtual bool InLobby() const = 0;
  // The level loading next is a retry or replay: GameManager::IsReplay.
  virtual void SetReplay(bool replay) = 0;

  // ---- Level flow ----
  virtual int CurrentLevel() = 0;
  // The level being played; null between levels.
  virtual LevelState* CurrentLevelState() const = 0;
  virtual void LoadLevel() = 0;
  virtual void StartCurrentLevel() = 0;
  virtual void DelayedEndgame(LevelResult result) = 0;
  virtual void Revive() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void ShowInterAdsEndGame(const std::string& placement) = 0;

  // ---- Player data ----
  virtual PlayerDataManager* GetPlayerDataManager() const = 0;
  virtual Profile* GetProfile() const = 0;
  virtual DataLevel& GetDataLevel() = 0;

  // ---- Last shot (the weapons' side: combat/LastShot.h) ----
  // A slow-motion level, its last monster, and the rifle in hand.
  virtual bool CanStartLastShot() = 0;
  // The latest bullet's camera takes over in slow motion.
  virtual void StartLastShotView() = 0;
};

}  // namespace game
