// The perfect bot's last shot on every level: where the level plays it in
// slow motion, the bullet camera stays out of the scenery on every frame,
// keeps the bullet and the struck point in its frame, and the win screen
// follows the shot within 3 s of real time.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "BotFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/BaseGun.h"
#include "game/combat/Bullets.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/core/Trace.h"

namespace {

bool SlowMotionLevel(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level_%02d.json", level);
  std::ifstream in(std::string(SHOOTER_SOURCE_DIR "/assets/levels/") + name);
  const nlohmann::json doc = nlohmann::json::parse(in);
  for (const auto& o : doc["objects"])
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c["type"] == "LevelManager") return c["fields"].value("IsSlowMotion", false);
  return false;
}

// Real seconds from the last shot to the win screen.
struct WinAfterShot : game::trace::Sink {
  double lastShot = -1, win = -1;
  void OnEvent(const game::trace::Event& e) override {
    if (e.kind == game::trace::Kind::Shot) lastShot = eng::Time::realtimeSinceStartup();
    if (e.kind == game::trace::Kind::ScreenOpened && e.Text("screen") == "UiWin" && win < 0)
      win = eng::Time::realtimeSinceStartup();
  }
};

class KillCamera : public BotGame, public ::testing::WithParamInterface<int> {};

TEST_P(KillCamera, StaysOutOfSceneryAndKeepsTheTargetInView) {
  const int level = GetParam();
  Start();
  WinAfterShot timing;
  game::trace::ScopedSink sink(&timing);
  // Anything solid the camera could end up in: all but bodies, bullets and triggers.
  using namespace eng::layers;
  const int solid = ~((1 << Bullet) | (1 << BodyPart) | (1 << Radgoll) | (1 << Armor) | (1 << Hostage) | (1 << Water) |
                      (1 << UI) | (1 << IgnoreRaycast) | (1 << Sky));
  int watched = 0, inside = 0, targetOut = 0, bulletOut = 0;
  std::vector<eng::Collider*> found;
  game::bot::BotOptions o;
  o.levelFrom = o.levelTo = level;
  o.tries = 1;
  o.print = [](const std::string&) {};
  const game::bot::RunReport r = game::bot::PlayLevels(engine, *runtime, o, [&] {
    game::PlayerController* shooter = game::GameManager::Instance()->GetPlayerController();
    game::BaseGun* gun = shooter ? shooter->SniperGun.get() : nullptr;
    eng::GameObject* bullet = gun ? gun->bulletObj.get() : nullptr;
    auto* nb = bullet ? bullet->GetComponent<game::NormalBullet>() : nullptr;
    eng::GameObject* camObj = nb ? nb->BulletCam.get() : nullptr;
    if (!camObj || !camObj->activeInHierarchy()) return true;
    auto* follow = camObj->GetComponent<game::BulletCameraController>();
    auto* cam = camObj->GetComponent<eng::Camera>();
    if (!follow || !cam) return true;
    ++watched;
    found.clear();
    eng::Physics::OverlapSphere(camObj->transform().position(), cam->nearClipPlane, solid, found,
                                eng::QueryTriggerInteraction::Ignore);
    // Standing scenery only: a severed limb or a brick may fly through the view.
    bool inScenery = false;
    for (eng::Collider* c : found) {
      const eng::Rigidbody* body = c->attachedRigidbody();
      inScenery |= !body || body->isKinematic();
    }
    inside += inScenery;
    auto inView = [&](const glm::vec3& p) {
      const glm::vec3 v = cam->WorldToViewportPoint(p);
      return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    };
    targetOut += !inView(follow->struckPoint());
    bulletOut += !inView(bullet->transform().position());
    return true;
  });
  ASSERT_EQ(r.attempts.size(), 1u);
  const game::bot::AttemptRecord& a = r.attempts[0];
  ASSERT_TRUE(a.win) << "level " << level;
  // The flag of the level decides; the perfect bot ends every level with the rifle.
  EXPECT_EQ(a.slowMotionShown, SlowMotionLevel(level)) << "level " << level;
  if (!a.slowMotionShown) return;
  EXPECT_GT(watched, 30) << "level " << level;
  EXPECT_EQ(inside, 0) << "frames with the camera inside scenery, level " << level;
  EXPECT_EQ(targetOut, 0) << "frames without the struck point in view, level " << level;
  EXPECT_EQ(bulletOut, 0) << "frames without the bullet in view, level " << level;
  ASSERT_GT(timing.win, 0);
  EXPECT_LE(timing.win - timing.lastShot, 3.0) << "real seconds from the shot to the win screen, level " << level;
}

INSTANTIATE_TEST_SUITE_P(Levels, KillCamera, ::testing::Range(1, 31));

}  // namespace
