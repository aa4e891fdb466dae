/*
 * Checks when scene loads and unloads complete, which objects an unload takes along and how a
 * failed load is reported. Each build list entry pairs a name with a builder that fills the scene
 * and returns whether it succeeded. LoadSceneAsync and UnloadSceneAsync return an operation at
 * once, and its result shows after the next engine.Frame(), so the tests step a frame before they
 * count scenes or look up objects.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

class Tagged : public eng::Component {
  ENG_COMPONENT(Tagged)
 public:
  bool started = false;
  void Start() override { started = true; }
};

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Returns a builder that keeps just the name pointer. The names passed in are string literals,
    // so the pointer is still valid when the builder runs later.
    auto level = [](const char* name) {
      return [name](eng::Scene&) {
        eng::GameObject* g = eng::NewObject(name);
        g->AddComponent<Tagged>();
        eng::NewObject("Child", &g->transform());
        return true;
      };
    };
    engine.SetBuildList({{"Main",
                          [](eng::Scene&) {
                            eng::NewObject("Controller");
                            return true;
                          }},
                         {"Level1", level("Map1")},
                         {"Level2", level("Map2")},
                         {"Broken", [](eng::Scene&) {
                            // Made before the builder reports failure, so that a test can check
                            // that nothing of a half-built scene remains.
                            eng::NewObject("Half");
                            return false;
                          }}});
    engine.LoadSceneImmediate(0);
  }
  eng::Engine engine;
};

TEST_F(Scenes, AdditiveLoadCompletesOnALaterFrame) {
  auto op = engine.LoadSceneAsync(1);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.sceneCount(), 1);
  int completions = 0;
  // Added before the frame that completes the load. The callback runs once, and the loaded scene
  // can already be read from the operation.
  op->OnCompleted([&](eng::AsyncOperation& o) {
    ++completions;
    EXPECT_EQ(o.scene()->name(), "Level1");
  });
  engine.Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(engine.sceneCount(), 2);
  EXPECT_EQ(engine.GetSceneAt(1)->buildIndex(), 1);
  EXPECT_EQ(engine.activeScene()->name(), "Main") << "the main scene stays active";
  std::vector<Tagged*> found;
  engine.FindObjectsOfType(found);
  ASSERT_EQ(found.size(), 1u);
  // The new objects get their Start in the same frame in which the load completes.
  EXPECT_TRUE(found[0]->started);
}

TEST_F(Scenes, UnloadRemovesTheScenesObjectsOnly) {
  engine.LoadSceneAsync(1);
  engine.Frame();
  eng::Scene* level = engine.GetSceneByBuildIndex(1);
  // A handle, not a pointer, so that it can still be tested after the object is gone.
  eng::Ref<eng::GameObject> map = level->GetRootGameObjects()[0];
  auto op = engine.UnloadSceneAsync(level);
  ASSERT_TRUE(op);
  EXPECT_TRUE(map) << "unload completes later";
  engine.Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(map);
  EXPECT_EQ(engine.sceneCount(), 1);
  EXPECT_NE(engine.FindActive("Controller"), nullptr);
  EXPECT_EQ(engine.UnloadSceneAsync(level), nullptr) << "a scene unloads once";
}

TEST_F(Scenes, ObjectsKeptAcrossLoadsSurviveUnload) {
  engine.LoadSceneAsync(1);
  engine.Frame();
  eng::Scene* level = engine.GetSceneByBuildIndex(1);
  // With Level1 active, Keeper is created in it and would go with it, were it not for the
  // DontDestroyOnLoad call.
  engine.SetActiveScene(level);
  eng::GameObject* keep = eng::NewObject("Keeper");
  eng::DontDestroyOnLoad(keep);
  eng::Ref<eng::GameObject> ref = keep;
  engine.UnloadSceneAsync(level);
  engine.Frame();
  EXPECT_TRUE(ref);
  // Unloading the active scene makes Main the active one again.
  EXPECT_EQ(engine.activeScene()->name(), "Main");
}

TEST_F(Scenes, BadBuildIndexAndFailingBuilderCompleteAsFailed) {
  eng::LogCapture log;
  // Index 99 lies past the four entries, and 3 is the builder that returns false. Both requests
  // still return an operation, and the failure shows once the frame has run.
  auto missing = engine.LoadSceneAsync(99);
  auto broken = engine.LoadSceneAsync(3);
  EXPECT_FALSE(missing->isDone());
  engine.Frame();
  EXPECT_TRUE(missing->isDone());
  EXPECT_TRUE(missing->failed());
  EXPECT_TRUE(broken->failed());
  EXPECT_EQ(engine.sceneCount(), 1);
  EXPECT_EQ(engine.FindActive("Half"), nullptr);
  // Each of the two failures logs an error. The check is for at least two, so further error
  // messages do no harm.
  EXPECT_GE(log.Count(eng::LogLevel::Error), 2u);
}

}  // namespace

namespace {
class KeepSelf : public eng::Component {
  ENG_COMPONENT(KeepSelf)
 public:
  // Moves the object out of its scene while the scene's objects are being woken. The next object,
  // Camera, must still get its Awake.
  void Awake() override { eng::DontDestroyOnLoad(gameObject()); }
};
class Woken : public eng::Component {
  ENG_COMPONENT(Woken)
 public:
  bool awake = false;
  void Awake() override { awake = true; }
};

TEST(SceneActivation, AnObjectLeavingTheSceneInAwakeDoesNotSkipTheNext) {
  eng::Engine engine;
  Woken* after = nullptr;
  engine.SetBuildList({{"Main", [&](eng::Scene&) {
                          eng::NewObject("Service")->AddComponent<KeepSelf>();
                          after = eng::NewObject("Camera")->AddComponent<Woken>();
                          return true;
                        }}});
  // The builder runs inside this call, so after is set by the time it returns.
  engine.LoadSceneImmediate(0);
  EXPECT_TRUE(after->awake);
}
}  // namespace
