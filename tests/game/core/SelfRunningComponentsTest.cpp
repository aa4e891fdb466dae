/*
 * Steps components that run on their own through whole engine frames and checks what they leave
 * behind on objects, materials and animators. Most tests build an object, set fields on its
 * component, let the fixture run a number of frames and read the result. Materials and animators
 * are in-memory fakes: the material is reached through a static resolver, the animator is passed
 * straight into the calls. The object pool and the resolver are static too, so the fixture resets
 * both after each test. The last test needs no engine and creates components from their registered
 * names.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "EngineFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "game/core/AutoDestructor.h"
#include "game/core/AutoDestructorFX.h"
#include "game/core/AutoRandomValue.h"
#include "game/core/AutoScrollUV.h"
#include "game/core/CoreComponents.h"
#include "game/core/MaterialProperties.h"
#include "game/core/MaterialValueModifier.h"
#include "game/core/SimplePool.h"
#include "game/core/Spinner.h"

namespace game {
namespace {

class SelfRunningTest : public testing::EngineFixture {
 protected:
  // The resolvers set below capture a material local to the test, so one left in place would refer
  // to a dead object in the next test. The engine belongs to the base class and is destroyed after
  // this body, so the pool is cleared while its objects' engine still exists.
  ~SelfRunningTest() override {
    SimplePool::ClearPool();
    MaterialProperties::SetResolver(nullptr);
  }
  // Frames of 1/60 s.
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest whole frame, so 0.9 s gives 54 frames even if the product
    // lands just under 54.
    for (int i = 0, n = static_cast<int>(s * 60.f + 0.5f); i < n; ++i) engine().Frame();
  }
};

// Each case looks at the object at 0.9 s, when it must still be active, and at 1.1 s, a few frames
// past the 1 s delay.
TEST_F(SelfRunningTest, AutoDestructorRemovesAfterItsDelayByMode) {
  using T = AutoDestructor::TypeDestroy;
  struct Case {
    bool toPool;
    T type;
    // expectActive is compared only if the object is still alive. expectQueued tells a pooled
    // object from one that is merely switched off, since both are alive and inactive.
    bool expectAlive, expectActive, expectQueued;
  };
  const Case cases[] = {
      {true, T::Destroy, true, false, true},  // isPutToPool wins over the type
      {false, T::PutToPool, true, false, true},
      {false, T::Disable, true, false, false},
      {false, T::Destroy, false, false, false},
  };
  for (const Case& c : cases) {
    // A new template for each case brings its own pool, so the queue count starts from zero.
    eng::GameObject* prefab = eng::NewTemplate("Effect");
    auto* d = prefab->AddComponent<AutoDestructor>();
    d->timeDestroy = 1.f;
    d->isPutToPool = c.toPool;
    d->typeDestroy = c.type;
    // Held by Ref because the Destroy case removes the object, and the test has to ask afterwards
    // whether it still exists.
    eng::Ref<eng::GameObject> fx = SimplePool::Spawn(prefab, glm::vec3(0), glm::quat(1, 0, 0, 0));
    Seconds(0.9f);
    EXPECT_TRUE(fx && fx->activeSelf());
    Seconds(0.2f);
    EXPECT_EQ(static_cast<bool>(fx), c.expectAlive) << static_cast<int>(c.type);
    if (fx) {
      EXPECT_EQ(fx->activeSelf(), c.expectActive);
    }
    EXPECT_EQ(SimplePool::GetPool(prefab)->InactiveCount(), c.expectQueued ? 1u : 0u);
  }
}

// The object is active for 0.8 s, off for 1 s, then active for 0.8 s again. A countdown that
// resumed would have reached 1.6 s and fired; one that restarts ends only after the final 0.3 s.
// The object is still read at the end, so this relies on the default typeDestroy not destroying
// it.
TEST_F(SelfRunningTest, AutoDestructorDisabledEarlyIsKeptAndStartsOverWhenEnabled) {
  eng::GameObject* go = eng::NewObject("Fx");
  auto* d = go->AddComponent<AutoDestructor>();
  d->isPutToPool = false;
  d->timeDestroy = 1.f;
  Seconds(0.8f);
  go->SetActive(false);
  Seconds(1.f);
  go->SetActive(true);
  Seconds(0.8f);
  EXPECT_TRUE(go->activeSelf());  // 0.8 s since enabling again
  Seconds(0.3f);
  EXPECT_FALSE(go->activeSelf());
}

// The stop message is sent by hand, so no particle system or frame is needed: the object is
// already queued when SendMessage returns.
TEST_F(SelfRunningTest, AutoDestructorFXReturnsToThePoolWhenTheEffectStops) {
  eng::GameObject* prefab = eng::NewTemplate("Blood");
  prefab->AddComponent<AutoDestructorFX>();
  eng::GameObject* fx = SimplePool::Spawn(prefab, glm::vec3(0), glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(fx->SendMessage("OnParticleSystemStopped"));
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(SimplePool::GetPool(prefab)->InactiveCount(), 1u);
}

// Keeps properties in maps that tests fill and read directly. A getter for an absent property
// returns false and leaves its output argument as it was.
class FakeMaterial : public MaterialProperties {
 public:
  bool GetFloat(int slot, std::string_view p, float& out) const override {
    auto it = floats.find(Key(slot, p));
    if (it == floats.end()) return false;
    out = it->second;
    return true;
  }
  void SetFloat(int slot, std::string_view p, float v) override { floats[Key(slot, p)] = v; }
  bool GetTextureOffset(int slot, std::string_view p, glm::vec2& out) const override {
    auto it = offsets.find(Key(slot, p));
    if (it == offsets.end()) return false;
    out = it->second;
    return true;
  }
  void SetTextureOffset(int slot, std::string_view p, const glm::vec2& v) override { offsets[Key(slot, p)] = v; }
  // Slot 1 with "_Glow" becomes "1_Glow", the spelling the tests use when they access the maps
  // themselves.
  static std::string Key(int slot, std::string_view p) { return std::to_string(slot) + std::string(p); }
  std::map<std::string, float> floats;
  std::map<std::string, glm::vec2> offsets;
};

// The speed is a step per frame, not per second. From 0 the value goes to 0.4 and 0.8, then 1.2 is
// held at 1 and the direction turns: 0.6, 0.2, then -0.2 is held at 0 and it climbs again to 0.4.
TEST_F(SelfRunningTest, MaterialValueModifierBouncesBetweenItsBoundsPerFrame) {
  FakeMaterial material;
  material.floats["1_Glow"] = 0.f;
  MaterialProperties::SetResolver([&](eng::GameObject&) { return &material; });
  auto* m = eng::NewObject("Glow")->AddComponent<MaterialValueModifier>();
  m->targetMaterialSlot = 1;
  m->propertyName = "_Glow";
  m->valueMin = 0.f;
  m->valueMax = 1.f;
  m->speed = 0.4f;
  m->value = 0.7f;  // replaced by the material's value at start
  const float expected[] = {0.4f, 0.8f, 1.f, 0.6f, 0.2f, 0.f, 0.4f};
  for (float e : expected) {
    engine().Frame();
    EXPECT_NEAR(material.floats["1_Glow"], e, 1e-5f);
  }
}

// The scroll adds to the offset the material already had: x has no speed and keeps its 0.5, while
// y reaches 0.3 after one second.
TEST_F(SelfRunningTest, AutoScrollUVMovesTheOffsetBySpeedTimesTime) {
  FakeMaterial material;
  material.offsets["0_MainTex"] = {0.5f, 0.f};
  MaterialProperties::SetResolver([&](eng::GameObject&) { return &material; });
  auto* s = eng::NewObject("Water")->AddComponent<AutoScrollUV>();
  s->scrollSpeed = {0.f, 0.3f};
  Seconds(1.f);
  EXPECT_NEAR(material.offsets["0_MainTex"].x, 0.5f, 1e-4f);
  EXPECT_NEAR(material.offsets["0_MainTex"].y, 0.3f, 1e-3f);
}

// Half a second at 120 degrees per second gives 60. With the time scale at zero, another 30 frames
// must add nothing.
TEST_F(SelfRunningTest, SpinnerTurnsAtItsSpeedOnTheGameClock) {
  eng::GameObject* go = eng::NewObject("Coin");
  go->AddComponent<Spinner>();  // 120 degrees per second about Y
  Seconds(0.5f);
  EXPECT_NEAR(go->transform().eulerAngles().y, 60.f, 0.5f);
  eng::Time::SetTimeScale(0.f);
  Seconds(0.5f);
  EXPECT_NEAR(go->transform().eulerAngles().y, 60.f, 0.5f);
}

// Holds one integer whatever name is asked for. The name last written is recorded separately, and
// sets counts writes, so a test can tell "not written" from "written with the same value".
class FakeAnimator : public AnimatorParameters {
 public:
  int GetInteger(std::string_view) const override { return value; }
  void SetInteger(std::string_view name, int v) override {
    lastName = name;
    value = v;
    ++sets;
  }
  void SetTrigger(std::string_view name) override { triggers.emplace_back(name); }
  int value = 0;
  int sets = 0;
  std::string lastName;
  std::vector<std::string> triggers;
};

TEST_F(SelfRunningTest, AutoRandomValuePicksWithinRangeAfterTheStatePortionInRealTime) {
  eng::Random::InitState(7);
  auto* host = eng::NewObject("Monster")->AddComponent<Spinner>();
  FakeAnimator animator;
  // Must differ from stopValue, or the pick would be held back.
  animator.value = -1;
  AutoRandomValue b;
  b.valueParameter = "IdleIndex";
  b.minValue = 1;
  b.maxValue = 3;
  b.stopValue = 0;
  b.transitionParameter = "Next";
  b.percentCompleteBeforeCallTrigger = 0.5f;
  eng::Time::SetTimeScale(0.f);  // real time: a paused clock does not hold it back
  b.OnStateEnter(animator, 2.f, *host);
  Seconds(0.9f);
  EXPECT_EQ(animator.sets, 0);
  Seconds(0.2f);
  ASSERT_EQ(animator.sets, 1);
  EXPECT_EQ(animator.lastName, "IdleIndex");
  EXPECT_EQ(animator.triggers, std::vector<std::string>{"Next"});

  std::set<int> seen;
  // Both bounds are included. With 200 draws over three values, missing one of them is practically
  // impossible.
  for (int i = 0; i < 200; ++i) {
    b.Pick(animator);
    seen.insert(animator.value);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

// Three things hold a pick back: the animator showing the stop value, leaving the state machine,
// and being disabled. The OnEnable before OnDisable lifts the earlier stop, so the third check
// depends on OnDisable alone. A last OnEnable lets picks through again.
TEST_F(SelfRunningTest, AutoRandomValueHoldsOnItsStopValueAndWhenStopped) {
  FakeAnimator animator;
  AutoRandomValue b;
  b.minValue = 1;
  b.maxValue = 3;
  b.stopValue = 0;
  animator.value = 0;
  b.Pick(animator);
  EXPECT_EQ(animator.sets, 0);
  animator.value = 2;
  b.OnStateMachineExit();
  b.Pick(animator);
  b.OnEnable();
  b.OnDisable();
  b.Pick(animator);
  EXPECT_EQ(animator.sets, 0);
  b.OnEnable();
  b.Pick(animator);
  EXPECT_EQ(animator.sets, 1);
  EXPECT_TRUE(animator.triggers.empty());  // no trigger named
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Registration has to come first, as Create finds types by name. The null check is an ASSERT
// because the next line dereferences the component.
TEST(CoreComponentsTest, SceneDataCanBuildEveryComponentByName) {
  RegisterCoreComponents();
  for (const char* name : {"AutoDestructor", "AutoDestructorFX", "AutoScrollUV", "MaterialValueModifier", "Spinner"}) {
    auto c = eng::ComponentRegistry::Create(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_STREQ(c->TypeName(), name);
  }
}

}  // namespace
}  // namespace game
