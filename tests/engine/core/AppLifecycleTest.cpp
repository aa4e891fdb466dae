#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Engine.h"

namespace {

std::vector<std::string>* g_calls = nullptr;

using Kind = eng::AppChange::Kind;
constexpr eng::AppChange kFocusOut{Kind::Focus, false}, kFocusIn{Kind::Focus, true};
constexpr eng::AppChange kMinimise{Kind::Window, true}, kRestore{Kind::Window, false};
constexpr eng::AppChange kBackground{Kind::Background, true}, kForeground{Kind::Background, false};

class Listener : public eng::Component {
  ENG_COMPONENT(Listener)
 public:
  std::string id = "a";
  std::function<void(bool)> onPause;
  void OnApplicationPause(bool p) override {
    g_calls->push_back(id + (p ? ".pause" : ".resume"));
    if (onPause) onPause(p);
  }
  void OnApplicationFocus(bool f) override { g_calls->push_back(id + (f ? ".focus" : ".blur")); }
};

class AppLifecycleTest : public ::testing::Test {
 protected:
  AppLifecycleTest() {
    g_calls = &calls;
    engine.SetBuildList({{"Main", [](eng::Scene&) { return true; }}});
    engine.LoadSceneImmediate(0);
  }
  ~AppLifecycleTest() override { g_calls = nullptr; }
  Listener* Add(const std::string& id) {
    auto* l = eng::NewObject(id)->AddComponent<Listener>();
    l->id = id;
    return l;
  }
  eng::AppLifecycle& life() { return engine.lifecycle(); }

  eng::Engine engine;
  std::vector<std::string> calls;
};

// Each source on its own, as the window, the OS and an SDK send them:
// focus goes before pause and comes back after resume; repeats say nothing.
TEST_F(AppLifecycleTest, SourcesReachEveryHookInOrder) {
  Add("a");
  Add("b");
  engine.Frame();
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<void()> away, back;
    V expectAway, expectBack;
  };
  const Case cases[] = {
      {"minimise then restore (focus first, as SDL sends it)",
       [&] {
         life().Apply(kFocusOut);
         life().Apply(kMinimise);
       },
       [&] {
         life().Apply(kRestore);
         life().Apply(kFocusIn);
       },
       {"a.blur", "b.blur", "a.pause", "b.pause"},
       {"a.resume", "b.resume", "a.focus", "b.focus"}},
      {"background without a focus event",
       [&] { life().Apply(kBackground); },
       [&] { life().Apply(kForeground); },
       {"a.blur", "b.blur", "a.pause", "b.pause"},
       {"a.resume", "b.resume", "a.focus", "b.focus"}},
      {"focus out and in only",
       [&] { life().Apply(kFocusOut); },
       [&] { life().Apply(kFocusIn); },
       {"a.blur", "b.blur"},
       {"a.focus", "b.focus"}},
      {"an SDK's full-screen view",
       [&] { life().Cover(true); },
       [&] { life().Cover(false); },
       {"a.blur", "b.blur", "a.pause", "b.pause"},
       {"a.resume", "b.resume", "a.focus", "b.focus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    c.away();
    c.away();  // a repeat changes nothing
    EXPECT_EQ(calls, c.expectAway);
    calls.clear();
    c.back();
    c.back();
    EXPECT_EQ(calls, c.expectBack);
    EXPECT_FALSE(life().paused());
    EXPECT_TRUE(life().focused());
  }
}

// Reasons overlap: the app is back only once none holds, and covers nest.
TEST_F(AppLifecycleTest, OverlappingReasonsResumeOnce) {
  Add("a");
  engine.Frame();
  life().Cover(true);
  life().Apply(kBackground);
  life().Cover(true);
  life().Cover(false);
  life().Apply(kForeground);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.blur", "a.pause"}));
  EXPECT_TRUE(life().paused());
  life().Cover(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.blur", "a.pause", "a.resume", "a.focus"}));
  calls.clear();
  life().Cover(false);  // one too many: logged, ignored
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(life().paused());
}

// Only awake, enabled components on active objects hear it; one destroyed
// by an earlier hook is skipped, one made by a hook waits for the next change.
TEST_F(AppLifecycleTest, DeliversToLiveComponentsOnly) {
  Listener* a = Add("a");
  Add("off")->SetEnabled(false);
  Add("hidden")->gameObject()->SetActive(false);
  Listener* doomed = Add("doomed");
  engine.Frame();
  a->onPause = [&](bool p) {
    if (p) {
      eng::DestroyImmediate(doomed->gameObject());
      Add("late");
    }
  };
  life().Apply(kBackground);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.blur", "doomed.blur", "a.pause"}));
  calls.clear();
  life().Apply(kForeground);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.resume", "late.resume", "a.focus", "late.focus"}));
}

// A hook that changes the state again (an ad put up while the game
// resumes) gets its own delivery; the one it interrupted still reaches
// everyone on its list.
TEST_F(AppLifecycleTest, AHookThatChangesTheStateDoesNotCutTheDeliveryShort) {
  Listener* a = Add("a");
  Add("b");
  engine.Frame();
  life().Apply(kBackground);
  a->onPause = [&](bool p) {
    if (!p) life().Cover(true);
  };
  calls.clear();
  life().Apply(kForeground);
  const auto at = [&](const char* what) { return std::find(calls.begin(), calls.end(), what) - calls.begin(); };
  ASSERT_LT(at("b.pause"), static_cast<long>(calls.size()));
  ASSERT_LT(at("b.resume"), static_cast<long>(calls.size()));
  EXPECT_LT(at("a.resume"), at("a.pause"));
  EXPECT_LT(at("b.pause"), at("b.resume"));
}

}  // namespace
