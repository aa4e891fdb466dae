/*
 * Builds the hand-made game for tests and tears down either kind of start. StartGame registers the
 * optional input and UI passes, sets a build list of scene callbacks and loads scene 0, whose
 * callback runs BuildMain to create the main objects and wire them together. Level scenes are
 * built by their own callbacks when loaded. State and WaitForLevel go through `gm`, which
 * BuildMain sets, so they need StartGame first.
 */
#include "GameRig.h"

#include "game/combat/CombatTemplates.h"
#include "game/combat/PlayerRig.h"
#include "game/ui/ScreenServices.h"

namespace rig {

GameRig::GameRig() = default;

// The engine was given raw pointers to the two systems, and both members are destroyed before it,
// so they are taken out here first. Each is null unless `uiPass` was set.
GameRig::~GameRig() {
  StopGame();
  if (uiSystem) engine.RemoveSystem(uiSystem.get());
  if (input) engine.RemoveSystem(input.get());
}

// Takes the runtime down before the boot result it was started after. It can run after either
// start, or twice, since resetting an empty member does nothing. The input and UI passes stay
// registered until the destructor.
void GameRig::StopGame() {
  runtime.reset();
  boot = {};
  prefs.reset();
  eng::PlayerPrefs::SetStore(nullptr);  // start-up installed its own
}

void GameRig::StartGame() {
  prefs = std::make_unique<MemoryPrefs>();
  if (options.uiPass) {
    input = std::make_unique<eng::InputSystem>();
    uiSystem = std::make_unique<eng::ui::UiSystem>(input.get());
    engine.AddSystem(input.get(), eng::InputSystem::kOrder);
    engine.AddSystem(uiSystem.get(), eng::ui::UiSystem::kOrder);
    uiSystem->SetScreenSize({1080.f, 1920.f});
    // Headless, as the app runs: no draw list, no walk per frame (tests
    // that draw the screens switch it on).
    uiSystem->buildDrawList = false;
  }
  std::vector<eng::SceneEntry> build;
  build.push_back({"Main", [this](eng::Scene&) {
                     BuildMain();
                     return true;
                   }});
  // Main is index 0, so `i` equals the build index. With 30 levels the loop makes 1 to 33: three
  // tutorial scenes, then normal levels 1 to 30 at 4 to 33.
  for (int i = 1; i < 4 + options.levels; ++i)
    build.push_back({"Level" + std::to_string(i), [this, i](eng::Scene&) {
                       // `i` is captured by value because the callback outlives the loop.
                       // `options` is read through `this` at load time, so a test can still change
                       // `brokenScene` or `levelSetup` between loads.
                       if (i == options.brokenScene) return false;
                       auto* lm = eng::NewObject("LevelManager")->AddComponent<game::LevelManager>();
                       lm->EnemyAmount = 2;
                       lm->HostageAmount = 5;
                       lm->HostageDeathLimit = 2;
                       if (options.levelSetup) options.levelSetup(*lm, i);
                       return true;
                     }});
  engine.SetBuildList(std::move(build));
  engine.LoadSceneImmediate(0);
}

// Gives up after 10 frames. The assertion returns only from this function, so after a failure the
// calling test carries on unless it checks for one.
void GameRig::WaitForLevel() {
  for (int i = 0; i < 10 && !gm->CurrentLevelManager(); ++i) engine.Frame();
  ASSERT_NE(gm->CurrentLevelManager(), nullptr);
}

int GameRig::State() const { return gm->GameStateController()->GetCurrentState(); }

void GameRig::BuildMain() {
  data = eng::NewObject("PlayerDataManager")->AddComponent<game::PlayerDataManager>();
  // Must come before the screens, which UiController::Build makes from `data`.
  if (options.tables) data->UseTables(*options.tables);
  if (options.builtScreens) {
    ui = game::UiController::Build(data);
    top = ui->UiTop.get();
  } else {
    BuildBareScreens();
  }
  eng::NewObject("PrefabStorage")->AddComponent<game::PrefabStorage>();
  if (options.mainExtras) options.mainExtras();
  if (options.playerRig) {
    eng::GameObject* camGo = eng::NewObject("Main Camera");
    camGo->tag = "MainCamera";
    mainView = camGo->AddComponent<eng::Camera>();
    camera = camGo->AddComponent<game::CameraController>();
    timeController = eng::NewObject("TimeController")->AddComponent<game::TimeController>();
    eng::GameObject* playerGo = eng::NewObject("Player");
    player = playerGo->AddComponent<game::PlayerController>();
    player->TapArea = eng::NewObject("TapArea", &playerGo->transform());
    // Takes the address of the ScopeUI field, so `ui` must already be set by one of the screen
    // branches above.
    game::BuildPlayerRig(player, camGo, &ui->ScopeUI);
    playerGo->SetActive(false);
  } else {
    player = eng::NewObject("Player")->AddComponent<game::PlayerController>();
    camera = eng::NewObject("MainCamera")->AddComponent<game::CameraController>();
  }
  gm = eng::NewObject("GameManager")->AddComponent<game::GameManager>();
  gm->playerDataManager = data;
  gm->uiController = ui;
  gm->playerController = player;
  gm->mainCamera = camera;
  // Without `playerRig` no time controller is made here, and the game manager's own field is left
  // alone.
  if (timeController) gm->timeController = timeController;
  // Wired as the main scene wires them.
  game::PlayerRig& rig = *game::PlayerRig::Get();
  rig.player = player;
  rig.camera = camera;
  rig.time = timeController;
  rig.topBar = top;
  game::screens::SetUi(ui);
}

// The screens as plain objects: the flow shows and hides them, nothing more.
void GameRig::BuildBareScreens() {
  // Has to set both `ui` and `top`, as the built screens do, because BuildMain wires them into the
  // game manager and the player rig afterwards.
  auto* uiGo = eng::NewObject("UiController");
  ui = uiGo->AddComponent<game::UiController>();
  top = eng::NewObject("UiTop", &uiGo->transform())->AddComponent<game::UiTop>();
  top->infoUI = eng::NewObject("InfoUI", top->transform());
  top->timeUI = eng::NewObject("TimeUI", top->transform());
  top->tutUI = eng::NewObject("TutUI", top->transform());
  // The tutorial part starts hidden; the info and time parts are left as created.
  top->tutUI->SetActive(false);
  ui->UiTop = top;
  ui->UiMainLobby = eng::NewObject("Lobby", &uiGo->transform())->AddComponent<game::UiMainLobby>();
  ui->UiWin = eng::NewObject("Win", &uiGo->transform())->AddComponent<game::UiWin>();
  ui->UiLose = eng::NewObject("Lose", &uiGo->transform())->AddComponent<game::UiLose>();
  ui->DestroyGunRewardPopup =
      eng::NewObject("DestroyGun", &uiGo->transform())->AddComponent<game::DestroyGunRewardPopup>();
  ui->Loading = eng::NewObject("Loading", &uiGo->transform());
  ui->ScopeUI = eng::NewObject("Scope", &uiGo->transform());
}

}  // namespace rig
