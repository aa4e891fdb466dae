/*
 * Tests place cameras and meshes in an empty scene, call Render(), then read pixels or the
 * renderer's counters. Render() leaves its picture in one shared frame that Px() samples, so a
 * change to the scene reaches Px() only after another Render(). Near() compares the sampled
 * colours within a tolerance.
 */
#pragma once
// Offscreen rendering fixture: an engine with one running scene and a small
// offscreen GL ES surface; no context fails the test (GlContext.h).
#include <gtest/gtest.h>

#include <memory>

#include "GlContext.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderApp.h"
#include "engine/render/RenderSettings.h"

namespace rt {

using namespace eng;

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kW = 96, kH = 128;

  void SetUp() override {
    engine = std::make_unique<Engine>();
    engine->SetBuildList({{"main", [](Scene&) { return true; }}});
    engine->LoadSceneImmediate(0);
    // The settings are global, so a sky, sun or fog set by one test would otherwise carry into the
    // next.
    RenderSettings::Get() = RenderSettings{};
    OPEN_GL_OR_END(app, kW, kH);
  }
  void TearDown() override {
    app.Close();
    engine.reset();
  }

  // Returns the shared frame itself; copy it to compare two renders, since the next call
  // overwrites it.
  const gfx::Image& Render() {
    app.renderer()->RenderFrame();
    app.context().ReadPixels(frame);
    return frame;
  }
  gfx::Color Px(int x, int y) const { return gfx::ToColor(frame.At(x, y)); }

  Camera* MakeCamera(glm::vec3 pos, glm::vec3 euler = {0, 0, 0}, float depth = 0) {
    GameObject* go = NewObject("Camera");
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles(euler);
    auto* c = go->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }
  MeshRenderer* MakeMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, glm::vec3 pos,
                         glm::vec3 scale = glm::vec3(1.f)) {
    GameObject* go = NewObject("Mesh");
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale(scale);
    go->AddComponent<MeshFilter>(std::move(mesh));
    return go->AddComponent<MeshRenderer>(std::move(mat));
  }
  static std::shared_ptr<Material> Mat(const char* shader, gfx::Color c) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    return m;
  }

  std::unique_ptr<Engine> engine;
  RenderApp app;
  gfx::Image frame;
};

// Red, green and blue must each be within tol, and alpha is ignored; 0.06 is about 15 steps of
// 255.
inline bool Near(gfx::Color a, gfx::Color b, float tol = 0.06f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace rt
