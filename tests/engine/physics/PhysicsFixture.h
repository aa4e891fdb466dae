/*
 * Gives each test a loaded scene, a fixed step of 0.02 s and a physics world tied to the engine. A
 * test builds objects with the helpers, then moves time on, either in whole engine frames through
 * RunGameSeconds or one step at a time through the world. Contact callbacks raised on the way are
 * stored by Recorder in the order they arrive, to be counted or looked up by name afterwards. The
 * world is declared after the engine it refers to, so it is built second and destroyed first.
 */
#pragma once
// A running engine with a physics world and one empty scene, plus helpers
// that build bodies the way content code does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace physics_test {

// Records every contact callback its object receives.
class Recorder : public eng::Component {
  ENG_COMPONENT(Recorder)
 public:
  struct Entry {
    std::string what;   // "CollisionEnter", "TriggerExit", ...
    std::string other;  // the other object's name
    std::vector<eng::ContactPoint> contacts;
  };
  std::vector<Entry> log;

  // The match is on the exact text, so a misspelt callback name gives 0 and not an error.
  int Count(const std::string& what) const {
    int n = 0;
    for (auto& e : log) n += e.what == what;
    return n;
  }
  // Returns null if there is no such entry. The pointer leads into the log and may dangle once
  // another callback is recorded, so read it before running more time.
  const Entry* First(const std::string& what) const {
    for (auto& e : log)
      if (e.what == what) return &e;
    return nullptr;
  }

  void OnCollisionEnter(const eng::Collision& c) override { Add("CollisionEnter", c); }
  void OnCollisionStay(const eng::Collision& c) override { Add("CollisionStay", c); }
  void OnCollisionExit(const eng::Collision& c) override { Add("CollisionExit", c); }
  void OnTriggerEnter(eng::Collider& c) override { log.push_back({"TriggerEnter", c.name(), {}}); }
  void OnTriggerStay(eng::Collider& c) override { log.push_back({"TriggerStay", c.name(), {}}); }
  void OnTriggerExit(eng::Collider& c) override { log.push_back({"TriggerExit", c.name(), {}}); }

 private:
  // The contacts are copied into the entry so that they can be read after the callback has
  // returned.
  void Add(const char* what, const eng::Collision& c) {
    log.push_back({what, c.gameObject ? c.gameObject->name : "?", {c.contacts.begin(), c.contacts.end()}});
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    engine.SetBuildList({{"Main", nullptr}});
    engine.LoadSceneImmediate(0);
    engine.clock().fixedDeltaTime = 0.02f;
  }

  eng::GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer = 0) {
    eng::GameObject* g = eng::NewObject(name);
    g->SetLayer(layer);
    g->transform().SetPosition(pos);
    g->AddComponent<eng::BoxCollider>()->SetSize(size);
    return g;
  }
  // Comes with a Rigidbody and so falls at once; a Box is static until the test adds one.
  eng::GameObject* Ball(const std::string& name, glm::vec3 pos, float radius = 0.5f, int layer = 0) {
    eng::GameObject* g = eng::NewObject(name);
    g->SetLayer(layer);
    g->transform().SetPosition(pos);
    g->AddComponent<eng::SphereCollider>()->SetRadius(radius);
    g->AddComponent<eng::Rigidbody>();
    return g;
  }
  // The centre is half the 1 m thickness below zero, which puts the top face at y = 0.
  eng::GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}, eng::layers::Ground); }

  // Runs physics for `seconds` of game time at the current time scale.
  void RunGameSeconds(float seconds) {
    // The time scale must not be zero, or the division below has no finite result. The frame count
    // is rounded to the nearest whole frame, so the time run can differ from `seconds` by up to
    // half a frame.
    const float perFrame = engine.settings().frameTime * engine.clock().timeScale;
    const int frames = static_cast<int>(std::lround(seconds / perFrame));
    engine.RunFrames(frames);
  }

  eng::Engine engine;
  eng::PhysicsWorld world{engine};
};

}  // namespace physics_test
