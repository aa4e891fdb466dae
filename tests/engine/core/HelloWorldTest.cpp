// The engine end to end, for a newcomer to read first: a scene with one
// object whose component moves it each frame and counts down with a routine.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

class Mover : public eng::Component {
  ENG_COMPONENT(Mover)
 public:
  float speed = 2.f;  // metres per second of game time
  bool rang = false;

  void Start() override { StartCoroutine(Alarm()); }
  void Update() override { transform()->Translate(glm::vec3(speed * eng::Time::deltaTime(), 0, 0)); }
  void Fields(eng::FieldVisitor& v) override { v("speed", speed); }

 private:
  eng::Routine Alarm() {
    co_await eng::WaitForSeconds(1.f);
    rang = true;
  }
};

TEST(HelloWorld, AnObjectMovesAndItsRoutineFires) {
  eng::Engine engine;
  engine.SetBuildList({{"Main", [](eng::Scene&) {
                          eng::NewObject("Walker")->AddComponent<Mover>();
                          return true;
                        }}});
  engine.LoadSceneImmediate(0);

  engine.RunFrames(120);  // two seconds at 1/60 s

  eng::GameObject* walker = engine.FindActive("Walker");
  ASSERT_NE(walker, nullptr);
  // Start runs in the first frame and Update too: 120 steps of 1/60 s.
  EXPECT_NEAR(walker->transform().position().x, 4.f, 1e-3f);
  EXPECT_TRUE(walker->GetComponent<Mover>()->rang);
}

}  // namespace
