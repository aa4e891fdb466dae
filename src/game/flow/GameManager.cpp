/*
 * Drives the level loop: it loads a level's scene, brings up the lobby when the level reports
 * itself ready, starts play, runs the clock, ends or revives the level and picks the next one. The
 * phases are states of the GameFSM made in Awake, which has to exist before Start loads the first
 * level. Progress lives in one DataLevel record inside the player data manager, which is edited in
 * place and stored by IncreaseLevel. A level is named by its type and a number counted from 1, and
 * is turned into a scene's build index through the start index of its type.
 */
#include "game/flow/GameManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/combat/BaseGun.h"
#include "game/combat/CameraController.h"
#include "game/combat/LastShot.h"
#include "game/combat/PlayerController.h"
#include "game/core/RunServices.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/level/LevelManager.h"
#include "game/services/ads/AdManager.h"
#include "game/services/analytics/Analytics.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UiController.h"
#include "game/ui/UiMainLobby.h"
#include "game/ui/UiTop.h"

namespace game {

// Null both when there is no run to hold the slot and when no controller has filled it in Awake.
GameManager* GameManager::Instance() {
  eng::Ref<GameManager>* self = RunInstance<GameManager>();
  return self ? self->get() : nullptr;
}

// ---------------------------------------------------------------- accessors

UiController* GameManager::GetUiController() const { return uiController.get(); }
TimeController* GameManager::GetTimeController() const { return timeController.get(); }
CameraController* GameManager::MainCamera() const { return mainCamera.get(); }
BulletCameraController* GameManager::BulletCamera() const { return bulletCamera.get(); }
PlayerDataManager* GameManager::GetPlayerDataManager() const { return playerDataManager.get(); }
PlayerController* GameManager::GetPlayerController() const { return playerController.get(); }
void GameManager::SetCurrentLevelManager(LevelManager* lm) { currentLevelManager = lm; }
LevelManager* GameManager::CurrentLevelManager() const { return currentLevelManager.get(); }
LevelState* GameManager::CurrentLevelState() const { return currentLevelManager.get(); }

void GameManager::SetLobbyPlayButtonShown(bool shown) {
  if (uiController && uiController->UiMainLobby) uiController->UiMainLobby->SetHideButtonShown(shown);
}

// The namespace prefix is needed: without it the name would find this member and call itself
// without end.
bool GameManager::CanStartLastShot() { return game::CanStartLastShot(); }
void GameManager::StartLastShotView() { game::StartLastShotView(); }

// Returns the data manager's own record, not a copy, so callers that change it change the player's
// progress. The pointer is kept after the first call; that call needs playerDataManager to be set.
DataLevel& GameManager::GetDataLevel() {
  if (!dataLevel_) dataLevel_ = &playerDataManager->GetDataLevel();
  return *dataLevel_;
}
int GameManager::CurrentLevel() { return GetDataLevel().level; }

void GameManager::Fields(eng::FieldVisitor& v) {
  v("uiController", uiController);
  v("timeController", timeController);
  v("mainCamera", mainCamera);
  v("bulletCamera", bulletCamera);
  v("playerDataManager", playerDataManager);
  v("playerController", playerController);
  v("bonusStepInterstitial", bonusStepInterstitial);
  v("bonusStartIndex", bonusStartIndex);
  v("tutorialStartIndex", tutorialStartIndex);
  v("levelStartIndex", levelStartIndex);
  v("loopLevelMin", loopLevelMin);
}

// ---------------------------------------------------------------- lifecycle

void GameManager::Awake() {
  *RunInstance<GameManager>() = this;
  // The folders below reach the controller only through the play state.
  Register(*this);
  // Made before any level loads, since both a finished load and a failed one change its state.
  gameFsm_ = std::make_shared<GameFSM>(this);
  profile_ = std::make_shared<Profile>(playerDataManager.get());
  // Messages are still issued (and captured by tests); nothing is printed.
  eng::Log::SetEnabled(false);
  dataLevel_ = playerDataManager ? &playerDataManager->GetDataLevel() : nullptr;
}

void GameManager::Start() {
  if (AdManager* ads = AdManager::Instance()) ads->Init();
  LoadBannerAds();
  LoadLevel();
  if (uiController) uiController->Init();
  if (mainCamera) mainCamera->Init();
  if (uiController && uiController->UiMainLobby && uiController->UiMainLobby->IsShowGift())
    uiController->OpenOfflineReward();
}

void GameManager::Update() {
  // LoadLevel clears currentLevelManager, so the update passes of the states rest from then until
  // the next level reports in.
  if (currentLevelManager) gameFsm_->Tick();
}
void GameManager::LateUpdate() {
  if (currentLevelManager) gameFsm_->LateTick();
}
void GameManager::FixedUpdate() {
  if (currentLevelManager) gameFsm_->FixedTick();
}
void GameManager::OnDestroy() {
  // The slot is emptied only if it still holds this controller, so a late destruction cannot
  // remove a successor.
  if (eng::Ref<GameManager>* self = RunInstance<GameManager>(); self && self->get() == this) self->reset();
}

// ---------------------------------------------------------------- level flow

void GameManager::OnLevelFinishedLoading(LevelManager* levelManager) {
  // Set before the change to the lobby, whose passes ask the controller for the current level.
  currentLevelManager = levelManager;
  // The count is of failures in a row, so one level that loads starts it afresh.
  failedLoads_ = 0;
  // Below level 20 a limit of 30 or more loses one second, so 60 becomes 59. A replay keeps the
  // full limit. This must run before the lobby is entered, because its enter pass clears IsReplay.
  if (!IsReplay && levelManager->TimeLimit >= 30 && GetDataLevel().level < 20) levelManager->TimeLimit -= 1;
  playerDataManager->SetTime(levelManager->TimeLimit);
  gameFsm_->ChangeToState(gameFsm_->lobbyGameState);
  if (uiController) uiController->OpenLoading(false);
  isLevelLoading_ = false;
  if (uiController && uiController->UiMainLobby) uiController->UiMainLobby->Show(true, true);
}

void GameManager::StartCurrentLevel() {
  Analytics::LogTapToPlay();
  gameFsm_->ChangeToState(gameFsm_->inGameState);
}

// `result` decides only whether progress advances; the popup, sound and gold follow the level's
// own Result(). The advance comes after the state change because END_GAME still needs the number
// of the level just played. The next scene is not loaded here.
void GameManager::EndCurrentLevel(LevelResult result) {
  // The win's bonus, reward progress and the next level are stored together.
  PlayerDataManager::Batch grant;
  gameFsm_->ChangeToState(gameFsm_->endGameState);
  if (result == LevelResult::Win) IncreaseLevel(GetDataLevel());
}

void GameManager::DelayedEndgame(LevelResult result) { StartCoroutine(DelayedEndgameRoutine(result)); }

// The result is taken by value, so the coroutine keeps its own copy across the wait.
eng::Routine GameManager::DelayedEndgameRoutine(LevelResult result) {
  co_await eng::WaitForSeconds(0.5f);
  EndCurrentLevel(result);
}

void GameManager::Revive() {
  PlayerDataManager::Batch revive;
  // The level is revived first, since entering REVIVE starts the clock from its TimeLimit and
  // hands the player a gun.
  if (currentLevelManager) currentLevelManager->Revive();
  gameFsm_->ChangeToState(gameFsm_->reviveGameState);
  if (SoundManager* sm = SoundManager::Instance()) sm->PlaySoundRevive();
}

// ---------------------------------------------------------------- countdown

void GameManager::StartCountDown() {
  if (UiTop* top = uiController ? uiController->UiTop.get() : nullptr) {
    top->ShowInfoUI(true);
    top->ShowTimeUI(true);
  }
  if (currentLevelManager) {
    currentLevelManager->UpdateInfoUI(InfoType::KILL);
    currentLevelManager->UpdateInfoUI(InfoType::CASUALTY);
  }
  // Any running clock is stopped first; otherwise two routines would both count _remainTime down.
  StopCoroutine(_ICountDown);
  _ICountDown = StartCoroutine(CountDownToOver());
}

// Shows the time, lowers it and waits a second, and ends only below zero. With a limit of 3 it
// shows 3, 2, 1 and 0, and the loss comes one second after 00:00 appears, four seconds after the
// start. Without a level it starts at 0 and ends without a result.
eng::Routine GameManager::CountDownToOver() {
  _remainTime = currentLevelManager ? currentLevelManager->TimeLimit : 0;
  for (;;) {
    if (_remainTime < 0) {
      PlayerController* player = playerController.get();
      // No loss is declared while the player is shooting. The routine returns either way, so this
      // clock does not ask again.
      if (!(player && player->IsShooting) && currentLevelManager) currentLevelManager->EndGame(LevelResult::Lose);
      co_return;
    }
    UpdateCountDownUI(_remainTime);
    _remainTime -= 1;
    co_await eng::WaitForSeconds(1.f);
  }
}

void GameManager::UpdateCountDownUI(int remainTime) {
  UiTop* top = uiController ? uiController->UiTop.get() : nullptr;
  if (!top) return;
  // Formatted in place: "mm:ss" fits the string's own buffer, so the clock
  // costs no allocation each second.
  const int t = std::max(0, remainTime);
  char buf[16];
  // 125 seconds give "02:05". Minutes may take more than two digits, and even the largest int
  // needs only 11 characters and the terminator, which fit the buffer.
  std::snprintf(buf, sizeof buf, "%02d:%02d", t / 60, t % 60);
  top->SetInfoText(0, buf);
  // Tests for exactly 10, so the flicker is switched on once as the clock passes it, and a limit
  // below 10 never starts it. StopCountDown switches it off.
  if (remainTime == 10) top->Flicking(true);
}

void GameManager::StopCountDown() {
  StopCoroutine(_ICountDown);
  // The handle is emptied so that the next StartCountDown does not stop a routine that is already
  // gone.
  _ICountDown = {};
  if (UiTop* top = uiController ? uiController->UiTop.get() : nullptr) {
    top->Flicking(false);
    top->ShowInfoUI(false);
    top->ShowTimeUI(false);
  }
}

// ---------------------------------------------------------------- pause

void GameManager::Pause() {
  // Pauses are not counted: one Resume sets the time scale back to 1 however often Pause was
  // called.
  eng::Time::SetTimeScale(0.f);
  if (uiController) uiController->SetJoystickEnabled(false);
}

void GameManager::Resume() {
  eng::Time::SetTimeScale(1.f);
  FSMState* s = gameFsm_->CurrentState();
  if (!s) return;  // no level has loaded yet
  // The joystick comes back only in IN_GAME and REVIVE; lobby and end screen leave it off.
  if (s != gameFsm_->lobbyGameState && s != gameFsm_->endGameState && uiController)
    uiController->SetJoystickEnabled(true);
}

// ---------------------------------------------------------------- ads

void GameManager::LoadBannerAds() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowBanner(1);
}

void GameManager::ShowInterAds(const std::string& placement) {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial(placement, AdManager::INTERSTITIAL);
}

void GameManager::ShowInterAdsEndGame(const std::string& placement) {
  // The fallback is false, so without a configured value no interstitial is shown at the end of a
  // game.
  if (OrvexRemoteConfig::GetBoolConfig("config_show_ads_brontel", false)) {
    ShowInterAds(placement);
  } else {
    eng::Log::Info("config_show_ads_brontel false");
  }
}

// ---------------------------------------------------------------- progression

void GameManager::LoadLevel() {
  eng::Engine& e = eng::Engine::Get();
  isLevelLoading_ = true;
  // Scene 0 is the main scene and stays; the one at position 1 is the previous level. On the first
  // load there is only the main scene, so nothing is unloaded.
  if (GetDataLevel().level != 0 && e.sceneCount() > 1) e.UnloadSceneAsync(e.GetSceneAt(1));
  currentLevelManager.reset();
  // May change the record as well as read it: a number outside the build is clamped, and a type
  // without scenes is advanced to one that has them.
  int index = GetCurrentLevelBuildIndex(GetDataLevel());
  if (index >= 1 && index < e.sceneCountInBuildSettings()) {
    auto op = e.LoadSceneAsync(index);
    if (uiController) uiController->OpenLoading(true);
    // A level that cannot be built (its file is broken) is reported and
    // skipped, so the lobby always gets a playable level; once every scene
    // has failed in a row the game stays in the lobby.
    eng::Ref<GameManager> self = this;
    op->OnCompleted([self, index](eng::AsyncOperation& done) {
      // The load can finish after the controller is gone, so the captured reference is tested
      // before use.
      if (!done.failed() || !self) return;
      const int scenes = eng::Engine::Get().sceneCountInBuildSettings();
      // With 5 scenes in the build, the first four failures in a row each skip to the next level
      // and the fifth gives up. Without this limit a build of broken levels would load forever.
      if (++self->failedLoads_ < scenes) {
        eng::Log::Error(eng::Str("The level at build index ", index, " cannot be loaded; skipping to the next level"));
        self->IncreaseLevel(self->GetDataLevel());
        self->LoadLevel();
        return;
      }
      eng::Log::Error("No valid scenes found!");
      self->gameFsm_->ChangeToState(self->gameFsm_->lobbyGameState);
    });
  } else {
    eng::Log::Error("No valid scenes found!");
    gameFsm_->ChangeToState(gameFsm_->lobbyGameState);
  }
}

// Each type owns a run of build indices that ends where the next type starts: bonus, then
// tutorial, then normal levels up to the last scene. With levelStartIndex 3 and 13 scenes there
// are 10 normal levels, so a stored 15 becomes 10 and a stored 0 becomes 1. The record is changed
// in place but not stored here.
void GameManager::ClampToBuild(DataLevel& d) {
  const int scenes = eng::Engine::Get().sceneCountInBuildSettings();
  int first = 0, count = 0;
  if (d.levelType == LevelType::Bonus)
    first = bonusStartIndex, count = tutorialStartIndex - bonusStartIndex;
  else if (d.levelType == LevelType::Tutorial)
    first = tutorialStartIndex, count = levelStartIndex - tutorialStartIndex;
  else if (d.levelType == LevelType::NormalLevel)
    first = levelStartIndex, count = scenes - levelStartIndex;
  if (first < 1 || count < 1 || first + count > scenes) return;  // a build without that kind
  const int level = std::clamp(d.level, 1, count);
  if (level == d.level) return;
  eng::Log::Error(eng::Str("DataLevel holds ", ToString(d.levelType), " level ", d.level,
                           ", which the build does not have; playing level ", level));
  d.level = level;
}

// The index is the type's start plus the number less one: normal level 4 with levelStartIndex 3 is
// scene 6. A bonus or tutorial record whose start index is below 1 has no scene, so it is advanced
// until it becomes a normal level.
int GameManager::GetCurrentLevelBuildIndex(DataLevel& d) {
  ClampToBuild(d);
  for (int guard = 0; d.levelType != LevelType::NormalLevel; ++guard) {
    int start;
    if (d.levelType == LevelType::Bonus)
      start = bonusStartIndex;
    else if (d.levelType == LevelType::Tutorial)
      start = tutorialStartIndex;
    else {
      // A stored type outside the three kinds is read as a normal level
      // rather than stopping the game.
      eng::Log::Error(eng::Str("DataLevel has an unknown level type ", static_cast<int>(d.levelType),
                               "; treating it as a normal level"));
      d.levelType = LevelType::NormalLevel;
      break;
    }
    if (start >= 1 && start + d.level - 1 >= 0) return start + d.level - 1;
    if (guard > 64) {  // a record that never reaches a scene
      d.levelType = LevelType::NormalLevel;
      break;
    }
    IncreaseLevel(d);
  }
  int r = d.level + levelStartIndex - 1;
  // An index below 1 would name the main scene. Scene 1 stands in if the build has one; the -1
  // returned otherwise fails LoadLevel's range test, which then goes to the lobby.
  if (r >= 1) return r;
  if (eng::Engine::Get().sceneCountInBuildSettings() > 1) return 1;
  eng::Log::Error("There are no level scenes!");
  return -1;
}

// Moves the record on by one level according to its type and stores it. displayLevel rises on
// every path, so it keeps growing even when the normal levels repeat.
void GameManager::IncreaseLevel(DataLevel& d) {
  switch (d.levelType) {
    case LevelType::NormalLevel: d.level = GetNextNormalLevel(); break;
    case LevelType::Tutorial:
      // The start index is tested first because, with no tutorials, GetCurrentLevelBuildIndex
      // would call back here with the same record without end. With tutorials from 1 and normal
      // levels from 3, tutorial 2 is scene 2; the scene after it is 3, so normal level 1 follows.
      if (tutorialStartIndex <= 0 || GetCurrentLevelBuildIndex(d) + 1 == levelStartIndex) {
        d.level = 1;
        d.levelType = LevelType::NormalLevel;
      } else {
        d.level += 1;
      }
      break;
    case LevelType::Bonus: {
      int last = static_cast<int>(bonusStepInterstitial.size()) - 1;
      // The step moves on after each bonus level and stays at the last one. An empty list gives
      // -1, and levelCountToBonus then keeps its value.
      d.bonusStepInterstitialIndex = std::min(d.bonusStepInterstitialIndex + 1, last);
      if (d.bonusStepInterstitialIndex >= 0)
        d.levelCountToBonus = bonusStepInterstitial[static_cast<size_t>(d.bonusStepInterstitialIndex)];
      d.level = GetNextNormalLevel();
      d.levelType = LevelType::NormalLevel;
      break;
    }
    default:
      eng::Log::Error("DataLevel has an unknown level type; advancing it as a normal level");
      d.levelType = LevelType::NormalLevel;
      d.level = GetNextNormalLevel();
      break;
  }
  d.displayLevel += 1;
  d.isKeyCollected = false;
  playerDataManager->SetDataLevel(d);
}

int GameManager::GetNextNormalLevel() {
  // Counts from the highest level reached, not from the one just played.
  int next = playerDataManager->GetMaxLevelReached() + 1;
  // The number of normal levels, which is also the last one's number. With 10 of them, a player
  // who has reached 9 gets 10, and one who has reached 10 goes on to the repeating list below.
  int n = eng::Engine::Get().sceneCountInBuildSettings() - levelStartIndex;
  if (next <= n) return next;
  // A build with fewer levels than the loop's start repeats just its last level; with no normal
  // levels at all there is nothing to give but -1.
  if (loopLevelMin > n) {
    loopLevelMin = n;
    if (n <= 0) return -1;
  }
  // A new round is made only when the old one is used up. From loopLevelMin 4 and 10 levels, 4 to
  // 9 are shuffled and 10 is added after the shuffle, so a round plays each once and ends on the
  // last level.
  if (loopLevels.empty()) {
    for (int l = loopLevelMin; l <= n - 1; ++l) loopLevels.push_back(l);
    int count = static_cast<int>(loopLevels.size());
    for (int i = 0; i < count; ++i) {
      int j = eng::Random::Range(0, count);
      std::swap(loopLevels[static_cast<size_t>(i)], loopLevels[static_cast<size_t>(j)]);
    }
    loopLevels.push_back(n);
  }
  int level = loopLevels.front();
  // Taken off the list so it cannot come again this round. The rest of the round stays in this
  // controller and is not part of the stored record.
  loopLevels.erase(loopLevels.begin());
  return level;
}

}  // namespace game
