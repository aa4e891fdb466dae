#pragma once
// A scene the size of a game level, built from primitives: 24 brick
// buildings of 40 bricks, 5 x-ray monsters of 20 parts (the first stands
// behind a building), 7 hostages with mood emojis, about 200 particles and a
// full-screen overlay of about 60 quads. Shared by the benchmark and the
// screenshot tool.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/gfx2d/DrawList2D.h"
#include "engine/gfx2d/Image.h"
#include "engine/render/ParticleSystem.h"

namespace bench {

struct LevelScene {
  // Builds the objects into the engine's active scene.
  void Build();
  // Fills `overlay` with the level's HUD (top bar, counters, timer, buttons).
  void BuildOverlay(int width, int height);
  // Keeps the effects alive (re-plays one-shot bursts).
  void Tick();

  eng::gfx::DrawList2D overlay;
  std::vector<eng::ParticleSystem*> effects;
  std::vector<std::shared_ptr<eng::gfx::Image>> sprites;
  int bricks = 0, monsterParts = 0, hostages = 0;
};

}  // namespace bench
