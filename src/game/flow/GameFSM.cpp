/*
 * Gives the four game states their work: each has one action whose enter pass sets up sound, UI,
 * player and gun, and whose exit pass undoes part of that. Control comes from the controller,
 * which changes state; the old state's exit then runs before the new state's enter, so an enter
 * pass can count on that cleanup. The actions keep no data of their own: they read the level, the
 * UI and the player's record through the controller each time. UI, level, player, camera and sound
 * may be missing and are tested for, while the player data manager is used untested and must be
 * there.
 */
#include "game/flow/GameFSM.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Engine.h"
#include "game/combat/BaseGun.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/core/SimplePool.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/PrefabStorage.h"
#include "game/services/analytics/Analytics.h"
#include "game/sound/SoundManager.h"
#include "game/ui/DestroyGunRewardPopup.h"
#include "game/ui/UiController.h"
#include "game/ui/UiMainLobby.h"
#include "game/ui/UiTop.h"

namespace game {

// The states are made first because each action is given its state as owner, which AddAction
// compares with the state it is added to. No state is current yet, so no enter pass runs until the
// controller's first change.
GameFSM::GameFSM(GameManager* gm) : FSM("Game FSM") {
  lobbyGameState = AddState(static_cast<int>(GameState::LOBBY));
  inGameState = AddState(static_cast<int>(GameState::IN_GAME));
  endGameState = AddState(static_cast<int>(GameState::END_GAME));
  reviveGameState = AddState(static_cast<int>(GameState::REVIVE));
  lobbyGameAction = std::make_shared<LobbyAction>(gm, lobbyGameState);
  inGameAction = std::make_shared<InGameAction>(gm, inGameState);
  endGameAction = std::make_shared<EndgameAction>(gm, endGameState);
  reviveGameAction = std::make_shared<ReviveAction>(gm, reviveGameState);
  lobbyGameState->AddAction(lobbyGameAction);
  inGameState->AddAction(inGameAction);
  endGameState->AddAction(endGameAction);
  reviveGameState->AddAction(reviveGameAction);
}

void GameFSM::ChangeState(GameState state) {
  switch (state) {
    case GameState::LOBBY: ChangeToState(lobbyGameState); break;
    case GameState::IN_GAME: ChangeToState(inGameState); break;
    case GameState::END_GAME: ChangeToState(endGameState); break;
    case GameState::REVIVE: ChangeToState(reviveGameState); break;
    default: break;
  }
}

namespace {
UiTop* Top(GameManager* gm) {
  UiController* ui = gm->GetUiController();
  return ui ? ui->UiTop.get() : nullptr;
}
// Hiding also switches off the scope's first child, so the next showing starts with that child
// off. Showing touches the scope object alone.
void SetScopeShown(GameManager* gm, bool shown) {
  UiController* ui = gm->GetUiController();
  if (!ui || !ui->ScopeUI) return;
  ui->ScopeUI->SetActive(shown);
  if (!shown && ui->ScopeUI->transform().childCount() > 0)
    ui->ScopeUI->transform().GetChild(0)->gameObject()->SetActive(false);
}
void PlayMusic(GameSound s) {
  if (SoundManager* sm = SoundManager::Instance()) sm->PlayFxSound(s);
}
void StopMusic(GameSound s) {
  if (SoundManager* sm = SoundManager::Instance()) sm->StopSound(s);
}
}  // namespace

// ---------------------------------------------------------------- LOBBY

void LobbyAction::OnEnter() {
  FSMAction::OnEnter();
  GameManager* gm = gameManager;
  PlayerDataManager* data = gm->GetPlayerDataManager();
  UiController* ui = gm->GetUiController();
  UiTop* top = Top(gm);
  if (CameraController* cam = gm->MainCamera()) cam->ResetCamera();
  gm->IsLobbyState = true;

  int level = gm->GetDataLevel().level;
  // The button is granted on the one level that equals the stored count. With a count of 5 that is
  // the lobby of level 5; winning that level moves the count to 11, so the lobbies of 6 to 10
  // grant nothing new.
  if (level == data->GetDestroyGunRewardCount() && !gm->IsReplay) {
    data->SetHasDestroyButtonShow(true);
    if (ui && ui->DestroyGunRewardPopup) ui->DestroyGunRewardPopup->Init();
  }
  // Cleared only now, after the test above and the time limit rule in OnLevelFinishedLoading have
  // read it, so a replay mark lasts for one load.
  gm->IsReplay = false;

  // The item in use is copied to the cache before the reward's id replaces it; the other order
  // would cache the reward itself. An index outside the reward list changes nothing.
  if (data->GetProcessReceiveRewardEndGame() == 5) {
    int idx = data->GetCurrentIndexRewardEndGame();
    if (data->DataRewardEndGame && idx >= 0 && idx < static_cast<int>(data->DataRewardEndGame->Datas.size())) {
      auto& rewards = data->DataRewardEndGame->Datas;
      const RewardEndGame& r = rewards[static_cast<size_t>(idx)];
      data->SetCacheItem(r.Type, data->GetIdItem(r.Type));
      data->SetIdItem(r.Type, r.Id);
    }
  }
  // Tests the stored flag and not the level, so a button granted in an earlier lobby shows again
  // while the flag is still set.
  if (top && data->GetHasDestroyButtonShow()) top->ShowDestroyButton(true);

  // Nothing spawned during the previous play survives into the lobby.
  if (PrefabStorage* storage = PrefabStorage::Instance()) {
    eng::Transform* t = storage->transform();
    for (int i = 0; i < t->childCount(); ++i) SimplePool::Despawn(t->GetChild(i)->gameObject());
  }
  SimplePool::ClearPool();

  PlayerController* player = gm->GetPlayerController();
  if (player) player->SetTapAreaTarget(false);
  if (top) {
    top->SetReplayButtonShown(false);
    top->SetSettingButtonShown(true);
  }
  // A gun other than Normal is loaded here and a Normal one on entering IN_GAME. The two tests are
  // opposites, so going from lobby to play loads the gun once as long as the choice stays the
  // same.
  if (player && data->GetCurrentGun() != GunTypeName::Normal) player->LoadGun();

  if (ui && ui->UiMainLobby) {
    // Level 1 gets the tutorial UI, level 2 and anything below 1 get the upgrade reward, and from
    // 3 on there is neither.
    if (level == 1) {
      if (top) top->ShowTutUI(true);
      ui->UiMainLobby->ShowUpgradeReward(false, true);
    } else if (level == 2 || level < 1) {
      ui->UiMainLobby->ShowUpgradeReward(true, true);
    } else {
      ui->UiMainLobby->ShowUpgradeReward(false, true);
    }
  }
  PlayMusic(GameSound::Lobby);
}

void LobbyAction::OnExit() {
  FSMAction::OnExit();
  // Hidden whatever the level now is: a start at another level (--level,
  // the bot's range) changes it while the first level's lobby is up.
  if (UiTop* top = Top(gameManager)) top->ShowTutUI(false);
  gameManager->IsLobbyState = false;
  StopMusic(GameSound::Lobby);
}

// ---------------------------------------------------------------- IN_GAME

void InGameAction::OnEnter() {
  FSMAction::OnEnter();
  GameManager* gm = gameManager;
  PlayerController* player = gm->GetPlayerController();
  LevelManager* level = gm->CurrentLevelManager();
  UiTop* top = Top(gm);
  if (player) player->gameObject()->SetActive(true);
  // Has to come before the warning branch: StartCountDown turns the info UI on, and a level with a
  // warning turns it off again below.
  gm->StartCountDown();
  if (level && level->IsShowWarning) {
    if (top) top->ShowInfoUI(false);
    level->ShowEnemyPopup();
  } else if (top) {
    top->SetReplayButtonShown(true);
  }
  PlayMusic(GameSound::BGM_BONUS_2);
  if (top) top->SetSettingButtonShown(false);
  SetScopeShown(gm, true);
  if (level) level->StartLevel();
  if (player) {
    player->SetTapAreaTarget(true);
    if (gm->GetPlayerDataManager()->GetCurrentGun() == GunTypeName::Normal) player->LoadGun();
    // The gun is looked up after the load above, so Preparing reaches the one the player holds
    // now.
    if (BaseGun* gun = player->SniperGun.get()) gun->Preparing();
  }
}

namespace {
// Shared by the exits of IN_GAME and REVIVE. Stopping the countdown here keeps an old clock from
// declaring a loss once play is over.
void LeavePlay(GameManager* gm) {
  gm->IsStartGame = false;
  SetScopeShown(gm, false);
  if (PlayerController* player = gm->GetPlayerController()) player->Reset();
  gm->StopCountDown();
  StopMusic(GameSound::BGM);
}
}  // namespace

void InGameAction::OnExit() {
  FSMAction::OnExit();
  LeavePlay(gameManager);
}

// ---------------------------------------------------------------- REVIVE

void ReviveAction::OnEnter() {
  FSMAction::OnEnter();
  GameManager* gm = gameManager;
  // The clock starts again from the level's TimeLimit instead of going on from the time that was
  // left.
  gm->StartCountDown();
  PlayMusic(GameSound::BGM_BONUS_2);
  gm->IsStartGame = true;
  PlayerController* player = gm->GetPlayerController();
  if (player) player->gameObject()->SetActive(true);
  SetScopeShown(gm, true);
  if (player) {
    // Loaded whatever the gun's type, since no lobby came before this state to load the special
    // ones.
    player->LoadGun();
    if (BaseGun* gun = player->SniperGun.get()) gun->Preparing();
  }
}

void ReviveAction::OnExit() {
  FSMAction::OnExit();
  LeavePlay(gameManager);
}

// ---------------------------------------------------------------- END_GAME

void EndgameAction::OnEnter() {
  FSMAction::OnEnter();
  GameManager* gm = gameManager;
  PlayerDataManager* data = gm->GetPlayerDataManager();
  if (UiTop* top = Top(gm)) top->ShowDestroyButton(false);
  int gold = 0;
  LevelManager* level = gm->CurrentLevelManager();
  // The outcome comes from the level itself, so it must be decided before the change to END_GAME;
  // otherwise there is no popup, no sound and no gold.
  LevelResult result = level ? level->Result() : LevelResult::NotDecided;
  if (result == LevelResult::Win) {
    // A stored bonus near the int limit stops there instead of wrapping negative.
    const int offset = data->GetCoinOffSet();
    auto plus = [](int a, int b) { return static_cast<int>(std::min<int64_t>(int64_t{a} + b, INT_MAX)); };
    data->SetCoinOffSet(plus(offset, 50));
    // Gold is worked out from the bonus as it was before this win's 50 were added: a stored 100
    // becomes 150, and the win pays 600.
    gold = plus(offset, 500);
  }
  ProcessWinLose(gold);
  if (result != LevelResult::NotDecided)
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayFxSound(result);
}

void EndgameAction::ProcessWinLose(int gold) {
  GameManager* gm = gameManager;
  LevelManager* level = gm->CurrentLevelManager();
  UiController* ui = gm->GetUiController();
  PlayerDataManager* data = gm->GetPlayerDataManager();
  // Still the level just played, because EndCurrentLevel advances the record only after this enter
  // pass has run. The reward test and the analytics below depend on that.
  int levelNumber = gm->GetDataLevel().level;
  switch (level ? level->Result() : LevelResult::NotDecided) {
    case LevelResult::Lose:
      if (ui) ui->OpenUiLose();
      Analytics::LogEndGameLose(levelNumber);
      break;
    case LevelResult::Win:
      if (ui) ui->OpenUiWin(gold);
      if (levelNumber == data->GetDestroyGunRewardCount()) {
        if (ui) ui->OpenDestroyGunReward();
        data->SetDestroyGunRewardCount(data->GetDestroyGunRewardCount() + 6);
      }
      Analytics::LogEndGameWin(levelNumber);
      break;
    default: break;
  }
}

void EndgameAction::OnExit() {
  FSMAction::OnExit();
  StopMusic(GameSound::BGM);
}

}  // namespace game
