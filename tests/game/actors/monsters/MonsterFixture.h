/*
 * Builds the scene that each monster test runs in and puts global state back afterwards. SetUp
 * hands the level its enemy count and slow-motion flag through a callback, starts the base rig,
 * adds the engine systems, links the time controller to the game and the player, and then waits
 * for the level. Tests call Spawn for a started monster and Piece to find its parts by name.
 */
#pragma once
// A main scene with the game controller and a registered level (the game
// rig), plus the physics, animation and tween systems monsters
// need; monsters are copies of the real templates.
#include <memory>

#include "GameRig.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/actors/monsters/EnemyKinds.h"
#include "game/actors/monsters/MonsterTemplates.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerRig.h"
#include "game/core/SimplePool.h"

namespace monsters {

class MonsterTest : public rig::GameTest {
 protected:
  int enemies = 1;
  bool slowMotion = false;

  void SetUp() override {
    // The callback reads the two fields when the level is set up, so a derived fixture must assign
    // them before it calls this SetUp.
    options.levelSetup = [this](game::LevelManager& lm, int) {
      lm.EnemyAmount = enemies;
      lm.IsSlowMotion = slowMotion;
    };
    GameTest::SetUp();
    physics = std::make_unique<eng::PhysicsWorld>(engine);
    anim = std::make_unique<eng::AnimationSystem>(engine);
    tweens = std::make_unique<eng::TweenManager>(engine);
    // A fixed seed makes random draws repeat from run to run.
    eng::Random::InitState(7);
    time = eng::NewObject("TimeController")->AddComponent<game::TimeController>();
    time->gameObject()->SetActive(false);
    gm->timeController = time;
    game::PlayerRig::Get()->time = time;
    WaitForLevel();
    level = gm->CurrentLevelManager();
  }
  void TearDown() override {
    game::SimplePool::ClearPool();
    // Time settings are static and outlive the fixture; a slow-motion test would otherwise slow
    // the tests after it.
    eng::Time::SetTimeScale(1.f);
    eng::Time::SetFixedDeltaTime(0.02f);
    GameTest::TearDown();
  }

  // A copy of the named template, started (one frame run).
  template <class T = game::BaseEnemy>
  T* Spawn(const char* name, glm::vec3 at = {0, 0, 20}) {
    const eng::GameObject* tmpl = game::BuildMonsterTemplate(name);
    EXPECT_NE(tmpl, nullptr) << name;
    eng::GameObject* copy = eng::Instantiate(*tmpl, at, eng::EulerDegrees({0, 180, 0}));
    T* e = copy->GetComponent<T>();
    EXPECT_NE(e, nullptr) << name;
    Frames(1);
    return e;
  }

  // Skips emptied references and returns null when no piece has that exact name.
  static eng::GameObject* Piece(const std::vector<eng::Ref<eng::GameObject>>& list, const std::string& name) {
    for (auto& p : list)
      if (p && p->name == name) return p.get();
    return nullptr;
  }

  std::unique_ptr<eng::PhysicsWorld> physics;
  std::unique_ptr<eng::AnimationSystem> anim;
  std::unique_ptr<eng::TweenManager> tweens;
  game::LevelManager* level = nullptr;
  game::TimeController* time = nullptr;
};

}  // namespace monsters
