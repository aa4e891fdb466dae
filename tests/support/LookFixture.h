#pragma once
// Game pieces rendered offscreen for a look: an engine with physics,
// animation and tweens, a sky, a ground plane and a camera; the frames land
// as PNGs in the build folder. Tests skip when no GL ES 3 context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GlContext.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderApp.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/tween/TweenManager.h"

namespace look {

class LookTest : public ::testing::Test {
 protected:
  static constexpr int kW = 480, kH = 640;

  // The camera's pose; SetUp builds the rest around it.
  virtual glm::vec3 CameraPosition() const { return {0, 11, -25}; }
  virtual glm::vec3 CameraEuler() const { return {14, 0, 0}; }

  void SetUp() override {
    engine = std::make_unique<eng::Engine>();
    engine->SetBuildList({{"main", [](eng::Scene&) { return true; }}});
    engine->LoadSceneImmediate(0);
    physics = std::make_unique<eng::PhysicsWorld>(*engine);
    anim = std::make_unique<eng::AnimationSystem>(*engine);
    tweens = std::make_unique<eng::TweenManager>(*engine);
    eng::RenderSettings::Get() = eng::RenderSettings{};
    eng::RenderSettings::Get().skybox = eng::RenderSettings::MakeGradientSky(
        {0.45f, 0.65f, 0.95f, 1}, {0.85f, 0.9f, 0.95f, 1}, {0.5f, 0.5f, 0.5f, 1}, 0.f);
    OPEN_GL_OR_END(app, kW, kH);
    eng::GameObject* cam = eng::NewObject("Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(CameraPosition());
    cam->transform().SetEulerAngles(CameraEuler());
    camera = cam->AddComponent<eng::Camera>();
    eng::GameObject* ground = eng::NewObject("Ground");
    ground->SetLayer(8);
    ground->AddComponent<eng::MeshFilter>(eng::meshes::Plane({80, 80}));
    auto mat = std::make_shared<eng::Material>(eng::shaders::Standard);
    mat->SetColor({0.55f, 0.55f, 0.5f, 1});
    ground->AddComponent<eng::MeshRenderer>(mat);
    ground->AddComponent<eng::BoxCollider>()->SetSize({80, 0.02f, 80});
  }
  void TearDown() override {
    app.Close();
    tweens.reset();
    anim.reset();
    physics.reset();
    engine.reset();
  }

  // Renders a frame; with a file name it is also written for a look.
  eng::gfx::Image Shot(const std::string& file) {
    eng::gfx::Image img;
    app.renderer()->RenderFrame();
    app.context().ReadPixels(img);
    if (!file.empty()) app.Screenshot(std::string(SHOOTER_BINARY_DIR) + "/" + file);
    return img;
  }
  // Share of pixels that differ clearly between two frames.
  static double Changed(const eng::gfx::Image& a, const eng::gfx::Image& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        auto p = a.At(x, y), q = b.At(x, y);
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40;
      }
    return static_cast<double>(n) / (kW * kH);
  }

  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::PhysicsWorld> physics;
  std::unique_ptr<eng::AnimationSystem> anim;
  std::unique_ptr<eng::TweenManager> tweens;
  eng::RenderApp app;
  eng::Camera* camera = nullptr;
};

}  // namespace look
