#pragma once
// The real main scene and level files, headless at a fixed step, with the
// autoplay bot at the controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "game/bot/AutoplayRun.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/flow/GameManager.h"

class BotGame : public ::testing::Test {
 protected:
  void Start(uint64_t seed = 1) {
    eng::Random::InitState(seed);
    game::content::BootConfig cfg;
    cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
    cfg.memoryStore = true;
    boot = game::content::Boot(engine, cfg);
    ASSERT_TRUE(boot.ok) << boot.error;
    runtime = std::make_unique<game::content::Runtime>(engine, game::content::RuntimeOptions{});
    ASSERT_NE(engine.LoadSceneImmediate(0), nullptr);
  }
  void TearDown() override {
    runtime.reset();
    boot = {};
    eng::PlayerPrefs::SetStore(nullptr);
  }
  game::bot::RunReport Play(game::bot::BotOptions o) {
    o.print = [this](const std::string& line) { lines.push_back(line); };
    return game::bot::PlayLevels(engine, *runtime, o);
  }

  eng::Engine engine;
  game::content::BootResult boot;
  std::unique_ptr<game::content::Runtime> runtime;
  std::vector<std::string> lines;
};
