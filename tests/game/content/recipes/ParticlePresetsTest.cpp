// Every effect of the game emits and draws with a sprite.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "game/content/recipes/ParticlePresets.h"

namespace {

using namespace eng;
using game::content::ApplyPreset;
using game::content::ParticlePreset;

class ParticlePresets : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetBuildList({{"main", [](Scene&) { return true; }}});
    engine.LoadSceneImmediate(0);
  }
  ParticleSystem* Make(ParticleSettings s) { return NewObject("Fx")->AddComponent<ParticleSystem>(std::move(s)); }
  Engine engine;
};

TEST_F(ParticlePresets, EveryPresetEmitsWithASpriteMaterial) {
  for (auto preset :
       {ParticlePreset::Blood, ParticlePreset::Explosion, ParticlePreset::MuzzleFlash, ParticlePreset::Emoji,
        ParticlePreset::Coins, ParticlePreset::Flames, ParticlePreset::Smoke, ParticlePreset::Dust}) {
    ParticleSystem* ps = Make({});
    ApplyPreset(*ps, preset);
    ps->Play();
    int most = 0;  // a muzzle flash is over in a tenth of a second, smoke starts slowly
    for (int i = 0; i < 10; ++i) {
      ps->Simulate(0.03f);
      most = std::max(most, ps->particleCount());
    }
    EXPECT_GT(most, 0) << static_cast<int>(preset);
    ASSERT_TRUE(ps->material) << static_cast<int>(preset);
    EXPECT_TRUE(ps->material->GetTexture(props::MainTex)) << static_cast<int>(preset);
  }
}

}  // namespace
