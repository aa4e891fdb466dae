#pragma once
// Scene-wide lighting and the sky: one sun, ambient light, optional linear
// fog and the skybox material cameras clear to.
#include <memory>

#include <glm/glm.hpp>

#include "engine/gfx2d/Color.h"
#include "engine/render/Material.h"

namespace eng {

struct RenderSettings {
  glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.4f, -0.8f, 0.45f));  // direction the light travels
  gfx::Color sunColor{1.f, 0.96f, 0.88f, 1.f};
  gfx::Color ambientLight{0.36f, 0.38f, 0.44f, 1.f};
  bool fog = false;
  gfx::Color fogColor{0.7f, 0.8f, 0.9f, 1.f};
  float fogStart = 60.f, fogEnd = 250.f;  // world units from the camera
  std::shared_ptr<Material> skybox;       // shader "Skybox/Gradient"; null: solid background

  // The current settings (one per process; tests may reset them).
  static RenderSettings& Get();
  // A gradient sky with a sun disc.
  static std::shared_ptr<Material> MakeGradientSky(gfx::Color top, gfx::Color horizon, gfx::Color bottom,
                                                   float sunSizeDegrees = 3.f);
};

}  // namespace eng
