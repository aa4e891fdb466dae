/*
 * Builds a headless game for tests of the level flow: a main scene with the player data, UI,
 * player, camera and game manager wired together, followed by level scenes that hold nothing but a
 * LevelManager. SetUp installs an in-memory preference store and loads the main scene, and tests
 * then run frames until a level has registered with the game manager. Level scenes are built from
 * lambdas that read the fixture's fields when they run, so a test can change the setup between
 * loads.
 */
#pragma once
// A main scene with the controllers the game flow drives, and a build list of
// plain level scenes (one LevelManager each), run headless at 1/60 s.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/PrefabStorage.h"
#include "game/ui/UiController.h"

namespace spine {

// The engine is declared first and so destroyed last, after the store. TearDown has by then
// detached the store from PlayerPrefs, so no dangling pointer is left there.
class SpineFixture : public ::testing::Test {
 protected:
  // Set before SetUp builds the main scene.
  int levelScenes = 30;  // normal levels; the build has 4 more scenes
  // Called at the end of each level build, after the default amounts are set, so it can override
  // them. Empty means the defaults stand.
  std::function<void(game::LevelManager&, int buildIndex)> levelSetup;
  // The default -1 matches no scene, since level indices start at 1.
  int brokenScene = -1;  // a build index whose scene fails to build (a broken level file)

  void SetUp() override {
    store = eng::PreferenceStore::Open(eng::PreferenceStore::kMemoryPath);
    eng::PlayerPrefs::SetStore(store.get());
    std::vector<eng::SceneEntry> build;
    build.push_back({"Main", [this](eng::Scene&) { BuildMain(); return true; }});
    // With 30 normal levels, i runs from 1 to 33, which with the main scene makes 34 entries, or
    // levelScenes + 4.
    for (int i = 1; i < 4 + levelScenes; ++i) {
      build.push_back({"Level" + std::to_string(i), [this, i](eng::Scene&) {
                         // Fails before a LevelManager is created, so a broken scene leaves no
                         // half-built level behind.
                         if (i == brokenScene) return false;
                         auto* lm = eng::NewObject("LevelManager")->AddComponent<game::LevelManager>();
                         lm->EnemyAmount = 2;
                         lm->HostageAmount = 5;
                         lm->HostageDeathLimit = 2;
                         if (levelSetup) levelSetup(*lm, i);
                         return true;
                       }});
    }
    engine.SetBuildList(std::move(build));
    engine.LoadSceneImmediate(0);
  }
  void TearDown() override { eng::PlayerPrefs::SetStore(nullptr); }

  void BuildMain() {
    data = eng::NewObject("PlayerDataManager")->AddComponent<game::PlayerDataManager>();
    auto* uiGo = eng::NewObject("UiController");
    ui = uiGo->AddComponent<game::UiController>();
    top = eng::NewObject("UiTop", &uiGo->transform())->AddComponent<game::UiTop>();
    top->infoUI = eng::NewObject("InfoUI", top->transform());
    top->timeUI = eng::NewObject("TimeUI", top->transform());
    top->tutUI = eng::NewObject("TutUI", top->transform());
    top->tutUI->SetActive(false);
    ui->UiTop = top;
    ui->UiMainLobby = eng::NewObject("Lobby", &uiGo->transform())->AddComponent<game::UiMainLobby>();
    ui->UiWin = eng::NewObject("Win", &uiGo->transform())->AddComponent<game::UiWin>();
    ui->UiLose = eng::NewObject("Lose", &uiGo->transform())->AddComponent<game::UiLose>();
    ui->DestroyGunRewardPopup =
        eng::NewObject("DestroyGun", &uiGo->transform())->AddComponent<game::DestroyGunRewardPopup>();
    ui->Loading = eng::NewObject("Loading", &uiGo->transform());
    ui->ScopeUI = eng::NewObject("Scope", &uiGo->transform());
    eng::NewObject("PrefabStorage")->AddComponent<game::PrefabStorage>();
    player = eng::NewObject("Player")->AddComponent<game::PlayerController>();
    camera = eng::NewObject("MainCamera")->AddComponent<game::CameraController>();
    gm = eng::NewObject("GameManager")->AddComponent<game::GameManager>();
    gm->playerDataManager = data;
    gm->uiController = ui;
    gm->playerController = player;
    gm->mainCamera = camera;
  }

  void Frames(int n) { engine.RunFrames(n); }
  void Seconds(float s) { engine.RunFrames(static_cast<int>(s * 60.f + 0.5f)); }
  // Runs frames until the level scene has registered (lobby).
  void WaitForLevel() {
    // Gives up after ten frames, so a level that never registers fails the assertion instead of
    // hanging the run. A failed ASSERT returns from this helper and not from the calling test.
    for (int i = 0; i < 10 && !gm->CurrentLevelManager(); ++i) engine.Frame();
    ASSERT_NE(gm->CurrentLevelManager(), nullptr);
  }
  // Returned as an int, so tests cast the GameState they compare with.
  int State() const { return gm->GameStateController()->GetCurrentState(); }

  eng::Engine engine;
  std::unique_ptr<eng::PreferenceStore> store;
  game::PlayerDataManager* data = nullptr;
  game::UiController* ui = nullptr;
  game::UiTop* top = nullptr;
  game::PlayerController* player = nullptr;
  game::CameraController* camera = nullptr;
  game::GameManager* gm = nullptr;
};

}  // namespace spine
