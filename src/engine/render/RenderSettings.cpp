/*
 * Holds the one process-wide set of lighting and sky settings, created on first use, and builds
 * gradient sky materials, which show only once the caller assigns them to `skybox`.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Shader.h"

namespace eng {

RenderSettings& RenderSettings::Get() {
  static RenderSettings s;
  return s;
}

std::shared_ptr<Material> RenderSettings::MakeGradientSky(gfx::Color top, gfx::Color horizon, gfx::Color bottom,
                                                          float sunSizeDegrees) {
  auto m = std::make_shared<Material>(shaders::SkyboxGradient);
  m->name = "Gradient Sky";
  m->SetColor(props::TopColor, top);
  m->SetColor(props::HorizonColor, horizon);
  m->SetColor(props::BottomColor, bottom);
  m->SetFloat(props::SunSize, sunSizeDegrees);
  return m;
}

}  // namespace eng
