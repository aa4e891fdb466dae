#include "game/core/RunServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/MaterialProperties.h"
#include "game/core/Singleton.h"

namespace game {
namespace {

struct Counter {
  int made = 0;
};

// Notes its name in `log` when the run frees it; the second one made looks
// the first one up while it goes.
std::vector<std::string>* g_log = nullptr;
struct First {
  ~First() { g_log->push_back("first"); }
};
struct Second {
  Second() { RunServices::Find<First>(); }
  ~Second() {
    RunServices* run = RunServices::Current();
    g_log->push_back(run && run == owner ? "second, same run" : "second, another run");
  }
  RunServices* owner = RunServices::Current();
};

class Service : public Singleton<Service> {
  ENG_COMPONENT(Service)
};

struct NoProperties : MaterialProperties {
  bool GetFloat(int, std::string_view, float&) const override { return false; }
  void SetFloat(int, std::string_view, float) override {}
  bool GetTextureOffset(int, std::string_view, glm::vec2&) const override { return false; }
  void SetTextureOffset(int, std::string_view, const glm::vec2&) override {}
};

TEST(RunServices, EachEngineIsARunOfItsOwnAndNothingOutlivesIt) {
  EXPECT_EQ(RunServices::Current(), nullptr);
  EXPECT_EQ(RunServices::Find<Counter>(), nullptr);
  NoProperties material;
  {
    eng::Engine run;
    ASSERT_NE(RunServices::Find<Counter>(), nullptr);
    RunServices::Find<Counter>()->made += 2;
    EXPECT_EQ(RunServices::Find<Counter>()->made, 2);  // one entry per type
    MaterialProperties::SetResolver([&](eng::GameObject&) { return &material; });
    eng::GameObject* go = eng::NewObject("Go");
    EXPECT_EQ(MaterialProperties::Of(go), &material);
    Service* service = go->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), service);
  }
  EXPECT_EQ(RunServices::Find<Counter>(), nullptr);
  eng::Engine next;
  EXPECT_EQ(RunServices::Find<Counter>()->made, 0);
  // What the last run set is gone: no resolver, no service.
  EXPECT_EQ(MaterialProperties::Of(eng::NewObject("Go")), nullptr);
  EXPECT_FALSE(Service::Instantiated());
  EXPECT_EQ(Service::Instance(), nullptr);
}

TEST(RunServices, EntriesGoInTheReverseOrderOfTheirMaking) {
  std::vector<std::string> log;
  g_log = &log;
  {
    eng::Engine run;
    RunServices::Find<Second>();  // makes First inside its own making
  }
  g_log = nullptr;
  // A lookup made while an entry dies finds the run it belongs to, with
  // the entries made before it still there.
  EXPECT_EQ(log, (std::vector<std::string>{"second, same run", "first"}));
}

}  // namespace
}  // namespace game
