/*
 * Checks the order in which the engine calls component hooks, and how that order holds when
 * objects are activated, destroyed, copied or created in the middle of a frame. Probe and
 * UpdateOnly write their calls into the shared g_log, prefixed by an id, and the tests step
 * engine.Frame() and compare the log with the expected sequence. The log outlives each test, so
 * SetUp clears it first. Several tests clear it again after setup, to drop the entries made under
 * the default id or by the first frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace {

std::vector<std::string> g_log;

class Probe : public eng::Component {
  ENG_COMPONENT(Probe)
 public:
  std::string id = "p";
  // Called from Update after the entry is logged, so a test can destroy or create objects while
  // the engine is in its update pass. Empty means Update only logs.
  std::function<void(Probe&)> onUpdate;
  void Awake() override { g_log.push_back(id + ".Awake"); }
  void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
  void Start() override { g_log.push_back(id + ".Start"); }
  void FixedUpdate() override { g_log.push_back(id + ".FixedUpdate"); }
  void Update() override {
    g_log.push_back(id + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

// Overrides Update only: the engine drops it from the other hooks' passes.
class UpdateOnly : public eng::Component {
  ENG_COMPONENT(UpdateOnly)
 public:
  std::string id = "u";
  void Update() override { g_log.push_back(id + ".Update"); }
};

// Overrides nothing per frame.
class Idle : public eng::Component {
  ENG_COMPONENT(Idle)
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    engine.SetBuildList({{"Main", nullptr}});
    engine.LoadSceneImmediate(0);
    // One physics step per frame keeps the expected order simple.
    engine.clock().fixedDeltaTime = 1.f / 60.f;
  }
  eng::Engine engine;
};

TEST_F(Lifecycle, CallsRunInFrameOrder) {
  eng::GameObject* go = eng::NewObject("A");
  go->AddComponent<Probe>()->id = "a";
  // Awake and OnEnable ran at AddComponent, before the id was set.
  g_log.clear();
  engine.Frame();
  engine.Frame();
  // The first frame gives four entries and the second three: Start comes once, before the first
  // FixedUpdate.
  std::vector<std::string> want = {"a.Start",       "a.FixedUpdate", "a.Update",    "a.LateUpdate",
                                   "a.FixedUpdate", "a.Update",      "a.LateUpdate"};
  EXPECT_EQ(g_log, want);
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
  eng::GameObject* go = eng::NewObject("A");
  go->SetActive(false);
  Probe* p = go->AddComponent<Probe>();
  engine.Frame();
  EXPECT_TRUE(g_log.empty());
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  // Awake comes with the first activation only, and the second activation brings just OnEnable.
  // Start belongs to the frame, so started() stays false until the next Frame().
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
  EXPECT_FALSE(p->started());
  engine.Frame();
  EXPECT_TRUE(p->started());
}

TEST_F(Lifecycle, DisabledComponentStartsWhenFirstEnabled) {
  eng::GameObject* go = eng::NewObject("A");
  Probe* p = go->AddComponent<Probe>();
  // Disabled before its first frame, the component has had Awake and OnEnable but no Start. Start
  // stays pending over the frame below and comes once the component is enabled again.
  p->SetEnabled(false);
  g_log.clear();
  engine.Frame();
  EXPECT_TRUE(g_log.empty());
  p->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(g_log.front(), "p.OnEnable");
  EXPECT_EQ(g_log[1], "p.Start");
}

TEST_F(Lifecycle, DestroyDuringUpdateIsDeferredAndSkipsNothingElse) {
  eng::GameObject* a = eng::NewObject("A");
  eng::GameObject* b = eng::NewObject("B");
  Probe* pa = a->AddComponent<Probe>();
  pa->id = "a";
  b->AddComponent<Probe>()->id = "b";
  // This frame uses up both Start calls, so the log of the next one holds just the per-frame hooks
  // and the destruction.
  engine.Frame();
  g_log.clear();
  eng::Ref<eng::GameObject> refB = b;
  // A updates before B, so B is already marked for destruction when its own Update is due. That is
  // the case where a call could get lost.
  pa->onUpdate = [&](Probe&) { eng::Destroy(b); };
  engine.Frame();
  // B still updates this frame, then goes at the end of the frame.
  std::vector<std::string> want = {"a.FixedUpdate", "b.FixedUpdate", "a.Update",    "b.Update",
                                   "a.LateUpdate",  "b.LateUpdate",  "b.OnDisable", "b.OnDestroy"};
  EXPECT_EQ(g_log, want);
  EXPECT_FALSE(refB);
}

TEST_F(Lifecycle, HooksAClassOverridesKeepTheirOrderThroughDestructionsAndCopies) {
  std::vector<eng::GameObject*> objects;
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* g = eng::NewObject("G" + std::to_string(i));
    g->AddComponent<Idle>();
    g->AddComponent<UpdateOnly>()->id = "u" + std::to_string(i);
    objects.push_back(g);
  }
  engine.Frame();  // the base hooks run once here and are dropped
  g_log.clear();
  engine.Frame();
  // Idle logs nothing, and the rest run in the order they were created.
  EXPECT_EQ(g_log, (std::vector<std::string>{"u0.Update", "u1.Update", "u2.Update", "u3.Update"}));

  // Destroyed ones leave, the lists close up, a copy joins at the end and
  // keeps only the hooks its class overrides.
  eng::Destroy(objects[1]);
  engine.Frame();
  eng::GameObject* copy = eng::Instantiate(*objects[0]);
  // The copy gets its own id so that its entries can be told from those of u0.
  copy->GetComponent<UpdateOnly>()->id = "c";
  auto* probe = eng::NewObject("P")->AddComponent<Probe>();
  probe->id = "p";
  // The first frame of the copy and the new Probe runs here, before the log is cleared, so that
  // Start does not appear in the sequence below.
  engine.Frame();
  g_log.clear();
  eng::Destroy(objects[2]);
  engine.Frame();
  engine.Frame();
  // Seven entries come from the first frame and six from the second. u2 still updates in the frame
  // in which it is destroyed and is gone in the next. Probe was added after the copy, so its
  // Update follows that of c.
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.FixedUpdate", "u0.Update", "u2.Update", "u3.Update", "c.Update",
                                             "p.Update", "p.LateUpdate", "p.FixedUpdate", "u0.Update", "u3.Update",
                                             "c.Update", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, ActivationDuringUpdateStartsNextFrame) {
  eng::GameObject* a = eng::NewObject("A");
  Probe* pa = a->AddComponent<Probe>();
  pa->id = "a";
  engine.Frame();
  eng::GameObject* spawned = nullptr;
  pa->onUpdate = [&](Probe& self) {
    if (spawned) return;
    spawned = eng::NewObject("S");
    spawned->AddComponent<Probe>()->id = "s";
    self.onUpdate = nullptr;
  };
  g_log.clear();
  engine.Frame();
  engine.Frame();
  // Gives the index of the first matching entry. An absent entry gives the size of the log, so it
  // counts as later than any that is present.
  auto pos = [](const std::string& s) { return std::find(g_log.begin(), g_log.end(), s) - g_log.begin(); };
  // Created in Update: woken at once (id set after Awake), started next frame, before its Update.
  EXPECT_LT(pos("a.Update"), pos("s.Start"));
  EXPECT_LT(pos("s.Start"), pos("s.Update"));
  // Two frames ran but there is one Update: the new object gets none in the frame that created it.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "s.Update"), 1);
}

TEST_F(Lifecycle, DestroyImmediateInsideUpdateIsSafe) {
  eng::GameObject* a = eng::NewObject("A");
  Probe* pa = a->AddComponent<Probe>();
  eng::Ref<Probe> ref = pa;
  pa->onUpdate = [](Probe& self) { eng::DestroyImmediate(self.gameObject()); };
  engine.Frame();
  EXPECT_FALSE(ref);
  // OnDestroy as the last entry also shows that the rest of the frame makes no LateUpdate call on
  // the destroyed probe.
  EXPECT_EQ(g_log.back(), "p.OnDestroy");
  engine.Frame();  // nothing left to call
  EXPECT_EQ(g_log.back(), "p.OnDestroy");
}

TEST_F(Lifecycle, DeactivatingParentDisablesChildrenAndTemplatesNeverRun) {
  eng::GameObject* parent = eng::NewObject("P");
  eng::GameObject* child = eng::NewObject("C", &parent->transform());
  child->AddComponent<Probe>()->id = "c";
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // activeSelf is the object's own flag and is left alone. activeInHierarchy also depends on the
  // parents, so it turns false here.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(g_log.back(), "c.OnDisable");

  g_log.clear();
  eng::GameObject* tmpl = eng::NewTemplate("T");
  tmpl->AddComponent<Probe>();
  // Not even Awake is logged for the template. The child's probe is silent too, as its parent is
  // still inactive.
  engine.RunFrames(3);
  EXPECT_TRUE(g_log.empty());
}

}  // namespace
