// The rig on the real main scene and level one: the touches the bot injects
// reach the tap area past every screen, and a shot goes out.
#include <gtest/gtest.h>

#include "GameRig.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/combat/CameraController.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/PlayerController.h"
#include "game/combat/Scope.h"
#include "game/flow/GameManager.h"
#include "game/ui/UiController.h"

namespace {

TEST(MainSceneRig, InjectedTouchesRaiseTheScopeAndFireOnLevelOne) {
  rig::GameRig g;
  eng::Engine& engine = g.engine;
  rig::BootOptions o;
  o.loadMainScene = false;  // the screen's size first
  ASSERT_TRUE(g.BootGame(o));
  g.runtime->ui().SetScreenSize({720.f, 1280.f});
  eng::Camera::SetScreenSize(720, 1280);
  ASSERT_NE(engine.LoadSceneImmediate(0), nullptr);
  game::GameManager* gm = game::GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  game::PlayerController* player = gm->GetPlayerController();
  ASSERT_NE(player, nullptr);
  eng::Camera* view = gm->MainCamera()->GetComponent<eng::Camera>();
  game::BuildPlayerRig(player, view->gameObject(), &gm->GetUiController()->ScopeUI);
  for (int i = 0; i < 30 && !gm->CurrentLevelManager(); ++i) engine.Frame();
  ASSERT_NE(gm->CurrentLevelManager(), nullptr);

  gm->StartCurrentLevel();
  engine.RunFrames(80);  // the first reload
  ASSERT_TRUE(player->IsInteractive);
  // Level one opens with the new-monster warning, which holds presses back.
  for (int i = 0; i < 600 && player->IsShowEnemyPopup; ++i) engine.Frame();
  ASSERT_FALSE(player->IsShowEnemyPopup);
  const glm::vec2 centre(360.f, 640.f);
  eng::Input::InjectPointerDown(centre);
  engine.RunFrames(30);
  ASSERT_NE(player->ScopeComponent(), nullptr);
  EXPECT_TRUE(player->CanShoot);
  EXPECT_FLOAT_EQ(player->ScopeComponent()->alpha(), 1.f);
  EXPECT_NEAR(view->fieldOfView, player->_FOVscoped, 1e-3f);
  eng::Input::InjectPointerUp(centre);
  engine.RunFrames(2);
  ASSERT_TRUE(player->SniperGun);
  EXPECT_TRUE(player->SniperGun->bulletObj);  // a bullet went out
  EXPECT_FALSE(player->IsInteractive);        // and the reload runs
  engine.RunFrames(80);
  EXPECT_TRUE(player->IsInteractive);
}

}  // namespace
