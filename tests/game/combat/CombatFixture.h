#pragma once
// The game rig with the main scene's combat pieces (player, cameras, slow
// motion, screens) and the engine systems a shot needs, and one level scene
// holding a stand-in monster straight ahead of the vantage point. Headless,
// 1/60 s frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "GameRig.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/Scope.h"
#include "game/core/SimplePool.h"

namespace combattest {

// The vantage point the lobby puts the camera at.
inline const glm::vec3 kEye{0.f, 11.f, -25.f};
inline glm::vec3 ViewDir() { return glm::quat(glm::radians(glm::vec3(14.f, 0.f, 0.f))) * glm::vec3(0, 0, 1); }
inline glm::vec3 Ahead(float metres) { return kEye + ViewDir() * metres; }
inline const glm::vec2 kScreenCentre{540.f, 960.f};

class CombatFixture : public ::testing::Test, public rig::GameRig {
 protected:
  // Set before SetUp: extra set-up of the level scene.
  std::function<void(game::LevelManager&)> levelSetup;
  float monsterDistance = 40.f;

  void SetUp() override {
    eng::Random::InitState(7);
    physics = std::make_unique<eng::PhysicsWorld>(engine);
    tweens = std::make_unique<eng::TweenManager>(engine);
    options.levels = 1;
    options.playerRig = true;
    options.uiPass = true;
    options.levelSetup = [this](game::LevelManager& lm, int) { BuildLevel(lm); };
    StartGame();
    WaitForLevel();
    level = gm->CurrentLevelManager();
    eng::Log::SetEnabled(false);  // a bare monster warns about its missing rig
  }

  void TearDown() override {
    game::SimplePool::ClearPool();
    eng::Time::SetTimeScale(1.f);
    eng::Time::SetFixedDeltaTime(0.02f);
  }

  // A monster straight ahead: a body and a neck on the body-part layer
  // inside a trigger volume tagged "Enemy".
  void BuildLevel(game::LevelManager& lm) {
    lm.EnemyAmount = 1;
    lm.DamageNormalBullet = 27;
    eng::GameObject* root = eng::NewObject("Monster");
    root->transform().SetPosition(Ahead(monsterDistance));
    monster = root->AddComponent<game::BaseEnemy>();
    monster->SelectState(game::StateSelection::IDLE);
    lm.EnenmyInLevelList.push_back(monster);
    eng::GameObject* body = eng::NewObject("Spine", &root->transform());
    body->SetLayer(eng::layers::BodyPart);
    body->AddComponent<eng::BoxCollider>()->SetSize({3.f, 3.f, 3.f});
    eng::GameObject* volume = eng::NewObject("Volume", &root->transform());
    volume->tag = "Enemy";
    auto* trigger = volume->AddComponent<eng::BoxCollider>();
    trigger->SetSize({5.f, 5.f, 5.f});
    trigger->SetTrigger(true);
    if (levelSetup) levelSetup(lm);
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

  std::unique_ptr<eng::PhysicsWorld> physics;
  std::unique_ptr<eng::TweenManager> tweens;
  game::LevelManager* level = nullptr;
  game::BaseEnemy* monster = nullptr;
};

}  // namespace combattest
