#pragma once
// The main scene's combat rig (player, cameras, slow motion, screens) with
// the engine systems a shot needs, and one level scene holding a stand-in
// monster straight ahead of the vantage point. Headless, 1/60 s frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/actors/monsters/BaseEnemy.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "game/combat/CameraController.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/PlayerController.h"
#include "game/combat/Scope.h"
#include "game/core/SimplePool.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/PrefabStorage.h"
#include "game/ui/UiController.h"

namespace combattest {

// The vantage point the lobby puts the camera at.
inline const glm::vec3 kEye{0.f, 11.f, -25.f};
inline glm::vec3 ViewDir() { return glm::quat(glm::radians(glm::vec3(14.f, 0.f, 0.f))) * glm::vec3(0, 0, 1); }
inline glm::vec3 Ahead(float metres) { return kEye + ViewDir() * metres; }
inline const glm::vec2 kScreenCentre{540.f, 960.f};

class CombatFixture : public ::testing::Test {
 protected:
  // Set before SetUp: extra set-up of the level scene.
  std::function<void(game::LevelManager&)> levelSetup;
  float monsterDistance = 40.f;

  void SetUp() override {
    eng::Random::InitState(7);
    store = eng::PreferenceStore::Open(eng::PreferenceStore::kMemoryPath);
    eng::PlayerPrefs::SetStore(store.get());
    engine.AddSystem(&input, eng::InputSystem::kOrder);
    physics = std::make_unique<eng::PhysicsWorld>(engine);
    tweens = std::make_unique<eng::TweenManager>(engine);
    engine.AddSystem(&ui, eng::ui::UiSystem::kOrder);
    ui.SetScreenSize({1080.f, 1920.f});
    std::vector<eng::SceneEntry> build;
    build.push_back({"Main", [this](eng::Scene&) { BuildMain(); return true; }});
    for (int i = 1; i <= 4; ++i)
      build.push_back({"Level" + std::to_string(i), [this](eng::Scene&) { BuildLevel(); return true; }});
    engine.SetBuildList(std::move(build));
    engine.LoadSceneImmediate(0);
    for (int i = 0; i < 10 && !gm->CurrentLevelManager(); ++i) engine.Frame();
    ASSERT_NE(gm->CurrentLevelManager(), nullptr);
    level = gm->CurrentLevelManager();
    eng::Log::SetEnabled(false);  // a bare monster warns about its missing rig
  }

  void TearDown() override {
    game::SimplePool::ClearPool();
    eng::Time::SetTimeScale(1.f);
    eng::Time::SetFixedDeltaTime(0.02f);
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&input);
    eng::PlayerPrefs::SetStore(nullptr);
  }

  void BuildMain() {
    auto* data = eng::NewObject("PlayerDataManager")->AddComponent<game::PlayerDataManager>();
    auto* uiGo = eng::NewObject("UiController");
    uiController = uiGo->AddComponent<game::UiController>();
    auto* top = eng::NewObject("UiTop", &uiGo->transform())->AddComponent<game::UiTop>();
    top->infoUI = eng::NewObject("InfoUI", top->transform());
    top->timeUI = eng::NewObject("TimeUI", top->transform());
    uiController->UiTop = top;
    uiController->UiMainLobby = eng::NewObject("Lobby", &uiGo->transform())->AddComponent<game::UiMainLobby>();
    uiController->UiWin = eng::NewObject("Win", &uiGo->transform())->AddComponent<game::UiWin>();
    uiController->UiLose = eng::NewObject("Lose", &uiGo->transform())->AddComponent<game::UiLose>();
    uiController->DestroyGunRewardPopup =
        eng::NewObject("DestroyGun", &uiGo->transform())->AddComponent<game::DestroyGunRewardPopup>();
    uiController->Loading = eng::NewObject("Loading", &uiGo->transform());
    uiController->ScopeUI = eng::NewObject("ScopeUI", &uiGo->transform());
    eng::NewObject("PrefabStorage")->AddComponent<game::PrefabStorage>();

    eng::GameObject* camGo = eng::NewObject("Main Camera");
    camGo->tag = "MainCamera";
    mainView = camGo->AddComponent<eng::Camera>();
    camera = camGo->AddComponent<game::CameraController>();
    time = eng::NewObject("TimeController")->AddComponent<game::TimeController>();
    eng::GameObject* playerGo = eng::NewObject("Player");
    player = playerGo->AddComponent<game::PlayerController>();
    player->TapArea = eng::NewObject("TapArea", &playerGo->transform());
    game::BuildPlayerRig(player, camGo, &uiController->ScopeUI);
    playerGo->SetActive(false);

    gm = eng::NewObject("GameManager")->AddComponent<game::GameManager>();
    gm->playerDataManager = data;
    gm->uiController = uiController;
    gm->playerController = player;
    gm->mainCamera = camera;
    gm->timeController = time;
  }

  // A monster straight ahead: a body and a neck on the body-part layer
  // inside a trigger volume tagged "Enemy".
  void BuildLevel() {
    auto* lm = eng::NewObject("LevelManager")->AddComponent<game::LevelManager>();
    lm->EnemyAmount = 1;
    lm->HostageAmount = 5;
    lm->HostageDeathLimit = 2;
    lm->DamageNormalBullet = 27;
    eng::GameObject* root = eng::NewObject("Monster");
    root->transform().SetPosition(Ahead(monsterDistance));
    monster = root->AddComponent<game::BaseEnemy>();
    monster->SelectState(game::StateSelection::IDLE);
    lm->EnenmyInLevelList.push_back(monster);
    eng::GameObject* body = eng::NewObject("Spine", &root->transform());
    body->SetLayer(eng::layers::BodyPart);
    body->AddComponent<eng::BoxCollider>()->SetSize({3.f, 3.f, 3.f});
    eng::GameObject* volume = eng::NewObject("Volume", &root->transform());
    volume->tag = "Enemy";
    auto* trigger = volume->AddComponent<eng::BoxCollider>();
    trigger->SetSize({5.f, 5.f, 5.f});
    trigger->SetTrigger(true);
    if (levelSetup) levelSetup(*lm);
  }

  // Play, and wait out the first reload.
  void StartPlay() {
    gm->StartCurrentLevel();
    Seconds(1.3f);
    ASSERT_TRUE(player->IsInteractive);
  }

  // Press, hold until the scope is open, release: the autoplay bot's shot.
  void Shoot() {
    eng::Input::InjectPointerDown(kScreenCentre);
    Seconds(0.5f);
    eng::Input::InjectPointerUp(kScreenCentre);
    Frames(2);
  }

  game::Scope* scope() const { return player->ScopeComponent(); }
  void Frames(int n) { engine.RunFrames(n); }
  void Seconds(float s) { engine.RunFrames(static_cast<int>(s * 60.f + 0.5f)); }

  eng::Engine engine;
  eng::InputSystem input;
  std::unique_ptr<eng::PhysicsWorld> physics;
  std::unique_ptr<eng::TweenManager> tweens;
  eng::ui::UiSystem ui{&input};
  std::unique_ptr<eng::PreferenceStore> store;
  game::UiController* uiController = nullptr;
  game::PlayerController* player = nullptr;
  game::CameraController* camera = nullptr;
  game::TimeController* time = nullptr;
  game::GameManager* gm = nullptr;
  game::LevelManager* level = nullptr;
  eng::Camera* mainView = nullptr;
  game::BaseEnemy* monster = nullptr;
};

}  // namespace combattest
