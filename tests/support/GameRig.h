#pragma once
// The test rig of the game: an engine with an in-memory preference store and
// a data folder of its own, started one of two ways.
//  - StartGame(): a small main scene built by hand (data manager, screens,
//    player, camera, game controller) over plain level scenes with a few
//    defaults, headless at 1/60 s. Options pick the pieces a test needs.
//  - BootGame(): the real game as the app starts it (shipped assets and
//    settings, the desktop services), its files in the rig's data folder.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "MemoryPrefs.h"
#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/GameTables.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/PrefabStorage.h"
#include "game/ui/UiController.h"

namespace rig {

using support::MemoryPrefs;

// What StartGame builds; set before it runs.
struct RigOptions {
  // Normal levels; the build list puts the main scene and the three
  // tutorial scenes before them, so normal level 1 is build index 4.
  int levels = 30;
  // Each level scene holds a LevelManager with 2 monsters, 5 hostages and a
  // limit of 2 hostage deaths; this runs after, per scene.
  std::function<void(game::LevelManager&, int buildIndex)> levelSetup;
  // A build index whose scene fails to build (a broken level file); -1: none.
  int brokenScene = -1;
  // Handed to the data manager before anything reads it.
  const game::GameTables* tables = nullptr;
  // The game's own screens (UiController::Build) instead of bare stand-ins.
  bool builtScreens = false;
  // The player's weapon rig on a tagged main camera, with the slow-motion
  // controller; the player object starts inactive, as the lobby wants it.
  bool playerRig = false;
  // The input and UI passes, on a 1080x1920 screen, headless (no draw list).
  bool uiPass = false;
  // Extra main-scene objects, made after the screens and the prefab storage.
  std::function<void()> mainExtras;
};

// The runtime as the headless app runs it: no UI draw list.
inline game::content::RuntimeOptions HeadlessRuntime() {
  game::content::RuntimeOptions o;
  o.drawUi = false;
  return o;
}

// How BootGame starts the real game.
struct BootOptions {
  std::string assetsDir = SHOOTER_SOURCE_DIR "/assets";
  std::string settingsText;  // JSON laid over the shipped settings
  game::content::RuntimeOptions runtime = HeadlessRuntime();
  bool loadMainScene = true;  // false: the caller builds scene 0 itself
  bool startupCover = true;   // false: no loading cover and no first app-open ad, as under --open
};

class GameRig {
 public:
  GameRig();
  virtual ~GameRig();
  GameRig(const GameRig&) = delete;
  GameRig& operator=(const GameRig&) = delete;

  // Builds the hand-made main scene and the level scenes from `options` and
  // loads scene 0.
  void StartGame();
  // Boots the real game; with `loadMainScene` scene 0 is built as well.
  ::testing::AssertionResult BootGame(const BootOptions& boot = {});
  // Closes what either start opened (the runtime, start-up's services, the
  // preference store); the destructor does it too.
  void StopGame();

  void Frames(int n) { engine.RunFrames(n); }
  void Seconds(float s) { engine.RunFrames(static_cast<int>(s * 60.f + 0.5f)); }
  // Runs frames until the level scene has registered (lobby).
  void WaitForLevel();
  int State() const;

  RigOptions options;
  TempDir dataDir;
  eng::Engine engine;
  std::unique_ptr<MemoryPrefs> prefs;  // StartGame's store; BootGame's comes from start-up
  std::unique_ptr<eng::InputSystem> input;
  std::unique_ptr<eng::ui::UiSystem> uiSystem;
  game::content::BootResult boot;
  std::unique_ptr<game::content::Runtime> runtime;

  // The hand-made main scene's pieces (StartGame).
  game::PlayerDataManager* data = nullptr;
  game::UiController* ui = nullptr;
  game::UiTop* top = nullptr;
  game::PlayerController* player = nullptr;
  game::CameraController* camera = nullptr;
  eng::Camera* mainView = nullptr;                 // playerRig only
  game::TimeController* timeController = nullptr;  // playerRig only
  game::GameManager* gm = nullptr;

 private:
  void BuildMain();
  void BuildBareScreens();
};

// A gtest fixture over the hand-made game, started in SetUp.
class GameTest : public ::testing::Test, public GameRig {
 protected:
  void SetUp() override { StartGame(); }
};

}  // namespace rig
