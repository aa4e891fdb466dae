#pragma once
// The real main scene and level files, headless at a fixed step, with the
// autoplay bot at the controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRig.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "game/bot/AutoplayRun.h"
#include "game/flow/GameManager.h"

class BotGame : public ::testing::Test, public rig::GameRig {
 protected:
  void Start(uint64_t seed = 1) {
    eng::Random::InitState(seed);
    ASSERT_TRUE(BootGame());
  }
  game::bot::RunReport Play(game::bot::BotOptions o) {
    o.print = [this](const std::string& line) { lines.push_back(line); };
    return game::bot::PlayLevels(engine, *runtime, o);
  }

  std::vector<std::string> lines;
};
