#pragma once
// A level with the game flow running headless at 1/60 s, plus the physics,
// navigation, animation and tween systems: flat ground (layer 8) with a
// navmesh, a row of standing hostages 3 m apart along x and, on request, one
// hostage on the roof of a house whose core (layer "Core") stays when the roof
// goes.
#include "GameRig.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/actors/hostages/HostageTemplates.h"

namespace hostages {

class HostageFixture : public rig::GameTest {
 protected:
  static constexpr float kRowZ = 0.f;
  static constexpr float kRoofHeight = 5.f;
  static constexpr glm::vec3 kHousePos{20.f, 0.f, 20.f};

  // Set before SetUp.
  int standing = 6;
  int deathLimit = 3;
  bool withRoof = false;

  void SetUp() override {
    eng::Random::InitState(7);
    options.levelSetup = [this](game::LevelManager& lm, int) { BuildLevel(lm); };
    GameTest::SetUp();
    WaitForLevel();
    level = gm->CurrentLevelManager();
    Frames(2);  // hostages start, the navmesh is in
  }

  void BuildLevel(game::LevelManager& lm) {
    hostages.clear();
    eng::GameObject* ground = eng::NewObject("Ground");
    ground->SetLayer(eng::layers::Ground);
    auto* box = ground->AddComponent<eng::BoxCollider>();
    box->SetSize({120.f, 1.f, 120.f});
    box->SetCenter({0.f, -0.5f, 0.f});
    ground->AddComponent<eng::NavMeshSource>()->AddQuad({-60.f, -60.f}, {60.f, 60.f}, 0.f);

    eng::GameObject* standingTemplate = game::HostageTemplates::Get(game::HostageTemplates::kHostage);
    for (int i = 0; i < standing; ++i) {
      auto* h = eng::Instantiate(*standingTemplate, {-8.f + 3.f * static_cast<float>(i), 0.f, kRowZ},
                                 glm::quat(1.f, 0.f, 0.f, 0.f))
                    ->GetComponent<game::BaseHostage>();
      h->SelectState(game::HostageStateSelection::IDLE);
      hostages.push_back(h);
    }
    if (withRoof) {
      house = eng::NewObject("House");
      house->transform().SetPosition(kHousePos);
      roof = eng::NewObject("Roof", &house->transform());
      roof->AddComponent<eng::BoxCollider>()->SetSize({6.f, kRoofHeight, 6.f});
      roof->transform().SetLocalPosition({0.f, kRoofHeight * 0.5f, 0.f});
      eng::GameObject* core = eng::NewObject("Core", &house->transform());
      core->SetLayer(eng::layers::Core);
      core->AddComponent<eng::BoxCollider>()->SetSize({1.f, kRoofHeight, 1.f});
      core->transform().SetLocalPosition({0.f, kRoofHeight * 0.5f, 0.f});
      rooftop = eng::Instantiate(*game::HostageTemplates::Get(game::HostageTemplates::kHostageOnBuilding),
                                 kHousePos + glm::vec3(0.f, kRoofHeight, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f))
                    ->GetComponent<game::BaseHostage>();
      hostages.push_back(rooftop);
    }
    lm.HostageInLevelList.assign(hostages.begin(), hostages.end());
    lm.HostageAmount = static_cast<int>(hostages.size());
    lm.HostageDeathLimit = deathLimit;
  }

  // Plays the level: hostages are welcomed on the next frame.
  void Play() {
    level->StartLevel();
    Frames(2);
  }
  int Alive() const {
    int n = 0;
    for (auto* h : hostages) n += h->isDieState() ? 0 : 1;
    return n;
  }
  // A still collider on `layer` put around a point (static, like a prop).
  eng::GameObject* Block(int layer, glm::vec3 at, glm::vec3 size = glm::vec3(1.f)) {
    eng::GameObject* g = eng::NewObject("Block");
    g->SetLayer(layer);
    g->transform().SetPosition(at);
    g->AddComponent<eng::BoxCollider>()->SetSize(size);
    return g;
  }

  eng::PhysicsWorld world{engine};
  eng::TweenManager tweens{engine};
  eng::NavMeshSystem nav{engine};
  eng::AnimationSystem anim{engine};
  game::LevelManager* level = nullptr;
  std::vector<game::BaseHostage*> hostages;
  game::BaseHostage* rooftop = nullptr;
  eng::GameObject* house = nullptr;
  eng::GameObject* roof = nullptr;
};

}  // namespace hostages
