/*
 * Steps particle systems by hand or through engine frames and checks how many particles live, when
 * a system counts as playing and when it reports that it stopped. The fixture supplies an empty
 * scene, a settings helper and a counter raised by each system's stopped event. Most tests call
 * Play and then Simulate with chosen time steps, so the expected counts follow from rate, lifetime
 * and duration.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"

using namespace eng;

class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetBuildList({{"main", [](Scene&) { return true; }}});
    engine.LoadSceneImmediate(0);
  }
  ParticleSystem* Make(ParticleSettings s) {
    GameObject* go = NewObject("Fx");
    auto* ps = go->AddComponent<ParticleSystem>(std::move(s));
    // The counter is shared by all systems a test makes and is never reset, so later checks expect
    // running totals.
    ps->stopped().Add([this] { ++stops; });
    return ps;
  }
  static ParticleSettings Burst(int n, float life) {
    ParticleSettings s;
    s.rateOverTime = 0;
    s.bursts = {{0.f, n}};
    // Equal lower and upper bounds give every particle the same lifetime, so a whole burst dies
    // together and the tests can time it.
    s.startLifetime = {life, life};
    s.duration = 0.5f;
    s.playOnAwake = false;
    return s;
  }
  Engine engine;
  int stops = 0;
};

// Counts the stop message the way pooled effects listen for it.
class StopListener final : public Component {
  ENG_COMPONENT(StopListener)
 public:
  int heard = 0;
  bool OnMessage(std::string_view m, const MessageArg&) override {
    // Returning false leaves other messages unhandled; only the stop message is counted.
    if (m != "OnParticleSystemStopped") return false;
    ++heard;
    return true;
  }
};

TEST_F(Particles, BurstLivesItsLifetimeThenTheSystemStopsOnce) {
  ParticleSystem* ps = Make(Burst(12, 1.f));
  auto* listener = ps->gameObject()->AddComponent<StopListener>();
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  ps->Simulate(0.01f);
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_TRUE(ps->isPlaying());
  // Time is now 0.61: beyond the 0.5 duration but short of the 1.0 lifetime, so emission has ended
  // while all the particles remain.
  ps->Simulate(0.6f);  // past the duration: no longer emitting, particles live on
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(stops, 0);
  ps->Simulate(0.5f);  // every particle has died
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(listener->heard, 1);
  // Further steps after the end must not report the stop again.
  ps->Simulate(1.f);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(listener->heard, 1);
}

TEST_F(Particles, StopEndsEmissionAndReportsWhenTheLastParticleDies) {
  ParticleSettings s = Burst(0, 0.5f);
  s.bursts.clear();
  s.looping = true;
  s.rateOverTime = 20;
  ParticleSystem* ps = Make(s);
  ps->Play();
  // 30 steps of 0.05 make 1.5 seconds, three times the duration. By then births and deaths balance
  // at 20 per second x 0.5 seconds = 10 particles.
  for (int i = 0; i < 30; ++i) ps->Simulate(0.05f);
  EXPECT_TRUE(ps->isPlaying());             // looping never ends by itself
  EXPECT_NEAR(ps->particleCount(), 10, 2);  // rate x lifetime
  EXPECT_EQ(stops, 0);
  // After this isPlaying() is false at once, while IsAlive() stays true until the remaining
  // particles die.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  const int left = ps->particleCount();
  ps->Simulate(0.05f);
  EXPECT_LE(ps->particleCount(), left);  // no new ones
  EXPECT_EQ(stops, 0);
  // 0.55 seconds have passed since Stop, more than the 0.5 lifetime, so even the youngest particle
  // is gone.
  ps->Simulate(0.5f);
  EXPECT_EQ(stops, 1);
  // Stop with clear: gone at once, reported on the next step.
  ps->Play();
  ps->Simulate(0.2f);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Simulate(0.01f);
  EXPECT_EQ(stops, 2);
}

TEST_F(Particles, PoolIsCappedAndRunsOnGameTime) {
  ParticleSettings s = Burst(500, 10.f);
  // The burst asks for 500, and the pool keeps only the first 20; their lifetime of 10 seconds
  // keeps them from expiring during the test.
  s.maxParticles = 20;
  s.playOnAwake = true;
  ParticleSystem* ps = Make(s);  // plays on enable
  engine.clock().timeScale = 0.f;
  engine.Frame();  // paused: no time, but the burst at t = 0 happens
  EXPECT_EQ(ps->particleCount(), 20);
  EXPECT_FLOAT_EQ(ps->time(), 0.f);
  engine.clock().timeScale = 1.f;
  engine.RunFrames(3);
  EXPECT_GT(ps->time(), 0.f);
}

TEST_F(Particles, ReactivatingAPlayOnAwakeSystemPlaysAgain) {
  ParticleSettings s = Burst(3, 0.1f);
  s.playOnAwake = true;
  ParticleSystem* ps = Make(s);
  ps->Simulate(0.01f);
  EXPECT_EQ(ps->particleCount(), 3);
  ps->gameObject()->SetActive(false);
  // Clearing matters for the final count: only 0.01 of the 0.1 lifetime has passed, so old
  // particles could otherwise add to the new burst of 3.
  ps->Stop(true);
  ps->Simulate(0.01f);
  ps->gameObject()->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  ps->Simulate(0.01f);
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(Particles, CopiesOfATemplateGetTheirOwnPool) {
  GameObject* tpl = NewTemplate("FxTemplate");
  auto* src = tpl->AddComponent<ParticleSystem>(Burst(5, 1.f));
  // Set on the template before it is instantiated, so both copies carry the same material pointer.
  src->material = std::make_shared<Material>(shaders::ParticlesAlpha);
  GameObject* a = Instantiate(*tpl);
  GameObject* b = Instantiate(*tpl);
  auto* pa = a->GetComponent<ParticleSystem>();
  auto* pb = b->GetComponent<ParticleSystem>();
  // Only one copy is played; the other's count staying at 0 shows that neither play state nor
  // particles are shared.
  pa->Play();
  pa->Simulate(0.01f);
  EXPECT_GT(pa->particleCount(), 0);
  EXPECT_EQ(pb->particleCount(), 0);
  EXPECT_EQ(pa->material, pb->material);  // shared sprite material
}
