#pragma once
// The game controller: one component of the main scene. The folders above it
// (content, bot) reach it through GameManager::Instance(); the folders below
// it through the play state it implements (core/PlayState), registered in
// the run when it wakes. It owns the game state machine,
// the wallet and the live level record, runs the level countdown, pause and
// resume and the chain that ends a level, and chooses and loads level scenes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/core/Enums.h"
#include "game/core/PlayState.h"
#include "game/flow/GameFSM.h"

namespace game {

class UiController;
class TimeController;
class CameraController;
class BulletCameraController;
class PlayerDataManager;
class PlayerController;
class LevelManager;
class Profile;
struct DataLevel;

class GameManager : public eng::Component, public PlayState {
  ENG_COMPONENT(GameManager)
 public:
  static GameManager* Instance();

  // ---- Scene references (set by the main scene) ----
  eng::Ref<UiController> uiController;
  eng::Ref<TimeController> timeController;
  eng::Ref<CameraController> mainCamera;
  eng::Ref<BulletCameraController> bulletCamera;
  eng::Ref<PlayerDataManager> playerDataManager;
  eng::Ref<PlayerController> playerController;

  // ---- Progression settings (build indices; see the build list) ----
  std::vector<int> bonusStepInterstitial{5};  // bonus cadence table
  int bonusStartIndex = 1;                    // build index of bonus level 1
  int tutorialStartIndex = 3;                 // build index of tutorial level 1
  int levelStartIndex = 4;                    // build index of normal level 1
  int loopLevelMin = 21;                      // first level of the replay loop
  std::vector<int> loopLevels;                // the replay loop's queue; memory only

  // ---- Play state ----
  bool IsStartGame = false;   // a level is being played (IN_GAME or REVIVE)
  bool IsLobbyState = false;  // in LOBBY
  bool IsReplay = false;      // the level now loading is a retry or replay
  eng::RoutineHandle _ICountDown;
  int _remainTime = 0;  // seconds left on the countdown
  bool InPlay() const override { return IsStartGame; }
  void SetInPlay(bool inPlay) override { IsStartGame = inPlay; }
  bool InLobby() const override { return IsLobbyState; }
  void SetReplay(bool replay) override { IsReplay = replay; }

  // ---- Accessors ----
  UiController* GetUiController() const;
  TimeController* GetTimeController() const;
  CameraController* MainCamera() const;
  BulletCameraController* BulletCamera() const;
  PlayerDataManager* GetPlayerDataManager() const override;
  PlayerController* GetPlayerController() const;
  LevelManager* CurrentLevelManager() const;
  LevelState* CurrentLevelState() const override;
  void SetCurrentLevelManager(LevelManager* lm);
  bool IsLevelLoading() const { return isLevelLoading_; }
  DataLevel& GetDataLevel() override;
  int CurrentLevel() override;
  GameFSM* GameStateController() const { return gameFsm_.get(); }
  Profile* GetProfile() const override { return profile_.get(); }
  void SetLobbyPlayButtonShown(bool shown) override;

  // ---- Level flow ----
  void LoadLevel() override;
  void OnLevelFinishedLoading(LevelManager* levelManager) override;
  void StartCurrentLevel() override;
  void EndCurrentLevel(LevelResult result);
  void DelayedEndgame(LevelResult result) override;
  void Revive() override;

  // ---- Countdown ----
  void StartCountDown();
  void StopCountDown();
  eng::Routine CountDownToOver();
  void UpdateCountDownUI(int remainTime);

  // ---- Pause ----
  void Pause() override;
  void Resume() override;

  // ---- Ads ----
  void LoadBannerAds();
  void ShowInterAds(const std::string& placement);
  void ShowInterAdsEndGame(const std::string& placement) override;

  // ---- Last shot (combat/LastShot.h) ----
  bool CanStartLastShot() override;
  void StartLastShotView() override;

  // ---- Progression ----
  int GetCurrentLevelBuildIndex(DataLevel& dataLevel);
  // A stored level past the scenes of its kind (or below 1) becomes the
  // nearest one the build has, with one log line.
  void ClampToBuild(DataLevel& dataLevel);
  int failedLoads_ = 0;  // level loads failed in a row (a broken level file is skipped)
  void IncreaseLevel(DataLevel& dataLevel);
  int GetNextNormalLevel();

  void Fields(eng::FieldVisitor& v) override;

  // Lifecycle.
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  eng::Routine DelayedEndgameRoutine(LevelResult result);

  eng::Ref<LevelManager> currentLevelManager;
  bool isLevelLoading_ = false;
  std::shared_ptr<GameFSM> gameFsm_;
  std::shared_ptr<Profile> profile_;
  DataLevel* dataLevel_ = nullptr;  // the live record, owned by PlayerDataManager
};

}  // namespace game
