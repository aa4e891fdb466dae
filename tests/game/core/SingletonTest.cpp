/*
 * Checks how a singleton component finds, creates and defends its one instance. Instance returns
 * the known object, else searches the scene, else builds one from a registered template if the
 * type declares a path. Duplicates go in two ways: a newcomer marks itself on waking, and a lookup
 * removes extra ones it finds. Instances and registered templates are static, so the fixture
 * clears them after each test.
 */
#include "game/core/Singleton.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace game {
namespace {

class DeclaredService : public Singleton<DeclaredService> {
  ENG_COMPONENT(DeclaredService)
 public:
  // The path must match the one given to Resources::Register. PlainService declares none, so its
  // lookup can find an object but not create one.
  static constexpr SingletonAttribute kSingleton{"Test/DeclaredService", true};
  int awakeCalls = 0;

 protected:
  void OnAwake() override { ++awakeCalls; }
};

class PlainService : public Singleton<PlainService> {
  ENG_COMPONENT(PlainService)
};

class SingletonTest : public testing::EngineFixture {
 protected:
  ~SingletonTest() override {
    DeclaredService::SetInstance(nullptr);
    PlainService::SetInstance(nullptr);
    Resources::Clear();
  }
};

// The duplicate is marked as soon as it is added but lives until the frame ends, so its fields can
// still be read before the frame runs.
TEST_F(SingletonTest, SecondObjectInTheSceneDestroysItselfAndTheFirstStays) {
  auto* first = eng::NewObject("A")->AddComponent<DeclaredService>();
  auto* second = eng::NewObject("B")->AddComponent<DeclaredService>();
  EXPECT_FALSE(first->isDestroy);
  EXPECT_TRUE(second->isDestroy);
  EXPECT_EQ(second->awakeCalls, 1);  // the hook runs for the duplicate too
  eng::Ref<DeclaredService> secondRef = second;
  engine().Frame();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(DeclaredService::Instance(), first);
  EXPECT_TRUE(DeclaredService::Instantiated());
}

// Waking is when a newcomer checks for a rival, and an inactive object is not seen. Switching A
// back on therefore leaves two live instances for the lookup to settle.
TEST_F(SingletonTest, LookupKeepsTheFirstFoundAndDestroysTheOthersAtOnce) {
  auto* a = eng::NewObject("A")->AddComponent<PlainService>();
  // While A is inactive a second one is created and sees no rival.
  a->gameObject()->SetActive(false);
  eng::Ref<PlainService> b = eng::NewObject("B")->AddComponent<PlainService>();
  EXPECT_FALSE(b->isDestroy);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(PlainService::Instance(), a);
  EXPECT_FALSE(b);  // already gone: the lookup does not wait for the frame end
}

// The copy takes the name of its type, not that of the template, and a second call returns the
// same copy.
TEST_F(SingletonTest, DeclaredServiceIsCreatedFromItsTemplateAndKeptAcrossLoads) {
  eng::GameObject* prefab = eng::NewTemplate("ServicePrefab");
  prefab->AddComponent<DeclaredService>();
  Resources::Register("Test/DeclaredService", prefab);
  DeclaredService* s = DeclaredService::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s->gameObject(), prefab);
  EXPECT_EQ(s->gameObject()->name, "DeclaredService");
  EXPECT_NE(s->gameObject()->scene(), &mainScene());  // moved to the kept objects
  EXPECT_EQ(DeclaredService::Instance(), s);
}

TEST_F(SingletonTest, NothingToFindOrCreateResolvesEmpty) {
  EXPECT_EQ(PlainService::Instance(), nullptr);
  EXPECT_FALSE(PlainService::Instantiated());
  EXPECT_EQ(DeclaredService::Instance(), nullptr);  // declared, but no template registered
}

// The fake sits on an inactive object, which a search would not see, so only SetInstance can make
// it the answer. Once both are destroyed, Instance gives null and not a stale pointer, and it
// finds the next object.
TEST_F(SingletonTest, TestsCanReplaceTheInstanceAndDestructionResolvesAgain) {
  auto* real = eng::NewObject("Real")->AddComponent<PlainService>();
  EXPECT_EQ(PlainService::Instance(), real);
  eng::GameObject* fakeObject = eng::NewObject("Fake");
  fakeObject->SetActive(false);
  auto* fake = fakeObject->AddComponent<PlainService>();
  PlainService::SetInstance(fake);
  EXPECT_EQ(PlainService::Instance(), fake);
  eng::DestroyImmediate(real->gameObject());
  eng::DestroyImmediate(fakeObject);
  EXPECT_EQ(PlainService::Instance(), nullptr);
  auto* next = eng::NewObject("Next")->AddComponent<PlainService>();
  EXPECT_EQ(PlainService::Instance(), next);
}

}  // namespace
}  // namespace game
