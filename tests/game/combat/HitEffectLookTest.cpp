// A rifle hit rendered offscreen: the blood on a monster and the dust on a
// wall must read as small soft puffs around the point struck, leave the
// monster itself in plain view in its own colours (never its see-through
// look, which is for bodies behind walls), and fade out quickly.
#include "LookFixture.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/actors/monsters/MonsterTemplates.h"
#include "game/combat/Bullets.h"
#include "game/combat/CombatTemplates.h"

namespace combattest {
namespace {

class HitEffectLook : public look::LookTest {
 protected:
  // 30 m from the monster, as a typical shot sees it.
  glm::vec3 CameraPosition() const override { return {0, 8, -18}; }
  glm::vec3 CameraEuler() const override { return {2, 0, 0}; }

  void SetUp() override {
    look::LookTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game::RegisterCombatComponents();
    templates = &game::GetCombatTemplates();
  }

  game::BaseEnemy* Place(glm::vec3 at) {
    const eng::GameObject* t = game::BuildMonsterTemplate("Vezor");
    eng::GameObject* copy = eng::Instantiate(*t, at, eng::EulerDegrees({0, 180, 0}));
    return copy->GetComponent<game::BaseEnemy>();
  }

  // Pixels that differ clearly from the same pixel of `base`.
  static std::vector<bool> Mask(const eng::gfx::Image& img, const eng::gfx::Image& base) {
    std::vector<bool> m(static_cast<size_t>(kW * kH));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        auto p = img.At(x, y), q = base.At(x, y);
        m[static_cast<size_t>(y * kW + x)] = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40;
      }
    return m;
  }

  const game::CombatTemplates* templates = nullptr;
};

TEST_F(HitEffectLook, BloodOnAMonsterLeavesItInPlainView) {
  engine->RunFrames(2);
  const eng::gfx::Image empty = Shot("");
  game::BaseEnemy* monster = Place({0, 0, 12});
  engine->RunFrames(20);
  const eng::gfx::Image before = Shot("hit_monster_before.png");
  const std::vector<bool> body = Mask(before, empty);
  int bodyPixels = 0;
  for (bool b : body) bodyPixels += b;
  ASSERT_GT(bodyPixels, kW * kH / 50) << "the monster fills a good part of the view";

  // Struck in the chest, facing the camera.
  const glm::vec3 chest = monster->transform()->position() + glm::vec3(0, 7.5f, -1.5f);
  eng::GameObject* fx = game::SpawnImpact(templates->blood, chest, {0, 0, -1});
  ASSERT_NE(fx, nullptr);
  engine->RunFrames(4);
  const eng::gfx::Image hit = Shot("hit_monster.png");

  // Most of the body looks as before: the puff covers only a patch of it,
  // and no body pixel turned to the see-through colours.
  const std::vector<bool> changed = Mask(hit, before);
  int covered = 0, xray = 0, anyChange = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y * kW + x);
      anyChange += changed[i];
      if (!body[i]) continue;
      covered += changed[i];
      const eng::gfx::Color c = eng::gfx::ToColor(hit.At(x, y));
      const bool red = c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
      const bool grey =
          std::abs(c.r - 0.575f) < 0.03f && std::abs(c.g - 0.575f) < 0.03f && std::abs(c.b - 0.575f) < 0.03f;
      xray += red || grey;
    }
  EXPECT_GT(anyChange, 40) << "the blood shows";
  EXPECT_LT(covered, bodyPixels / 10) << "the puff hides at most a tenth of the monster";
  EXPECT_LT(xray, bodyPixels / 200) << "no see-through look on a monster in plain view";

  // A short life: gone within a second.
  engine->RunFrames(60);
  auto* ps = fx->GetComponent<eng::ParticleSystem>();
  EXPECT_FALSE(ps->gameObject()->activeSelf() && ps->particleCount() > 0);
}

TEST_F(HitEffectLook, DustOnAWallIsASmallPuffThatClears) {
  eng::GameObject* wall = eng::NewObject("Wall");
  wall->transform().SetPosition({0, 6, 10});
  wall->transform().SetLocalScale({14, 12, 1});
  wall->AddComponent<eng::MeshFilter>(eng::meshes::UnitBox());
  auto mat = std::make_shared<eng::Material>(eng::shaders::Standard);
  mat->SetColor({0.8f, 0.76f, 0.68f, 1});
  wall->AddComponent<eng::MeshRenderer>(mat);
  engine->RunFrames(2);
  const eng::gfx::Image before = Shot("");
  // Struck on the face towards the camera.
  eng::GameObject* fx = game::SpawnImpact(templates->dust, {0, 8, 9.5f}, {0, 0, -1});
  ASSERT_NE(fx, nullptr);
  engine->RunFrames(6);
  const eng::gfx::Image hit = Shot("hit_wall.png");
  int changed = 0;
  for (bool b : Mask(hit, before)) changed += b;
  EXPECT_GT(changed, 60) << "the puff shows on a wall of its own colour family";
  EXPECT_LT(changed, kW * kH / 25) << "a bullet's puff, not a blast";
  engine->RunFrames(60);
  const eng::gfx::Image after = Shot("");
  int left = 0;
  for (bool b : Mask(after, before)) left += b;
  EXPECT_LT(left, 5) << "dust and chips are gone within a second";
}

}  // namespace
}  // namespace combattest
