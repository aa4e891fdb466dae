#pragma once
// An engine with one running main scene, for tests that need live objects.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"

namespace game::testing {

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    engine_ = std::make_unique<eng::Engine>();
    engine_->SetBuildList({{"Main", nullptr}, {"Level", nullptr}});
    main_ = engine_->LoadSceneImmediate(0);
  }
  eng::Engine& engine() { return *engine_; }
  eng::Scene& mainScene() { return *main_; }

 private:
  std::unique_ptr<eng::Engine> engine_;
  eng::Scene* main_ = nullptr;
};

}  // namespace game::testing
