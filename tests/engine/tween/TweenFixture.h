#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace eng::test {

// An engine with its tween manager, stepped in frames of `dt` seconds.
class TweenTest : public ::testing::Test {
 protected:
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  Transform* NewTransform(const char* name = "t") { return &engine.NewObject(name)->transform(); }
  std::function<void()> Record(std::string what) {
    return [this, what] { events.push_back(what); };
  }

  Engine engine;
  TweenManager tweens{engine};
  std::vector<std::string> events;
};

}  // namespace eng::test
