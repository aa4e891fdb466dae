#pragma once
// The play as the folders below the game controller see it: whether a level
// is being played and which, the player's data and wallet, and the commands
// that move a level along. Monsters, hostages, buildings, weapons, the level
// and the screens ask through this, never through the controller itself
// (flow/GameManager implements it), so the folders stay a one-way chain.
// The scene objects they use (player, camera, screens) are handed to them
// directly; this is only the play state.
#include <string>

#include "game/core/Enums.h"

namespace eng {
class Object;
}

namespace game {

class LevelManager;
class LevelState;
class PlayerDataManager;
class Profile;
struct DataLevel;

class PlayState {
 public:
  // The run's live controller, or null (none woke yet, or it was destroyed).
  static PlayState* Instance();
  virtual ~PlayState() = default;

  // ---- Play state ----
  // A level is being played (IN_GAME or REVIVE).
  virtual bool InPlay() const = 0;
  virtual void SetInPlay(bool inPlay) = 0;
  virtual bool InLobby() const = 0;
  // The level loading next is a retry or replay.
  virtual void SetReplay(bool replay) = 0;

  // ---- Level flow ----
  virtual int CurrentLevel() = 0;
  // The level being played; null between levels.
  virtual LevelState* CurrentLevelState() const = 0;
  // A level scene's controller has started: it becomes the current level.
  virtual void OnLevelFinishedLoading(LevelManager* levelManager) = 0;
  virtual void LoadLevel() = 0;
  virtual void StartCurrentLevel() = 0;
  virtual void DelayedEndgame(LevelResult result) = 0;
  virtual void Revive() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void ShowInterAdsEndGame(const std::string& placement) = 0;
  // Shows or hides the lobby's play button (shown once a level is ready).
  virtual void SetLobbyPlayButtonShown(bool shown) = 0;

  // ---- Player data ----
  virtual PlayerDataManager* GetPlayerDataManager() const = 0;
  virtual Profile* GetProfile() const = 0;
  virtual DataLevel& GetDataLevel() = 0;

  // ---- Last shot (the weapons' side: combat/LastShot.h) ----
  // A slow-motion level, its last monster, and the rifle in hand.
  virtual bool CanStartLastShot() = 0;
  // The latest bullet's camera takes over in slow motion.
  virtual void StartLastShotView() = 0;

 protected:
  // The implementer puts itself in the run when it wakes; `owner` is its
  // object, so the run's entry reads null once that is destroyed.
  void Register(eng::Object& owner);
};

}  // namespace game
