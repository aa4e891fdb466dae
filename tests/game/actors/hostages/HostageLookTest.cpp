// Offscreen picture of hostages: two standing with their emoji, one dead
// ragdoll lying grey on the ground. Writes hostages_look.png to the build
// folder and checks what must be visible. Skips without a GL ES 3 context.
#include <gtest/gtest.h>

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
#include "game/actors/hostages/BaseHostage.h"
#include "game/actors/hostages/HostageTemplates.h"

namespace hostages {
namespace {

constexpr int kW = 480, kH = 360;

// Screen y counts up from the bottom while image rows count down from the top, so y is flipped: a
// screen y of 0.5 truncates to 0 and gives row 359. The result is not clamped and can lie outside
// the picture.
glm::ivec2 PixelOf(const eng::Camera& cam, glm::vec3 world) {
  const glm::vec3 s = cam.WorldToScreenPoint(world);
  return {static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y)};
}

// Whether some pixel within `r` of `p` passes `test`.
template <class F>
bool Near(const eng::gfx::Image& img, glm::ivec2 p, int r, F test) {
  // The search square is cut to the picture, so At is never asked for a pixel outside it: with p.x
  // = 5 and r = 12, x runs from 0 to 17. A point more than r pixels outside leaves the loops empty
  // and the answer is false.
  for (int y = std::max(0, p.y - r); y <= std::min(kH - 1, p.y + r); ++y)
    for (int x = std::max(0, p.x - r); x <= std::min(kW - 1, p.x + r); ++x)
      if (test(eng::gfx::ToColor(img.At(x, y)))) return true;
  return false;
}

TEST(HostageLook, StandingHostagesShowTheirEmojiAndTheDeadLieGrey) {
  // The engine is declared before the systems built on it, so it is destroyed after them.
  eng::Engine engine;
  eng::PhysicsWorld world{engine};
  eng::TweenManager tweens{engine};
  eng::AnimationSystem anim{engine};
  engine.SetBuildList({{"main", [](eng::Scene&) { return true; }}});
  engine.LoadSceneImmediate(0);
  // The settings are shared through Get(), so they are reset first to keep values set elsewhere in
  // the process out of the picture.
  eng::RenderSettings::Get() = eng::RenderSettings{};
  eng::RenderSettings::Get().skybox =
      eng::RenderSettings::MakeGradientSky(eng::gfx::Hex(0x5DA9E9), eng::gfx::Hex(0xCFE8F7), eng::gfx::Hex(0xCFE8F7));
  eng::RenderApp app;
  OPEN_GL_OR_END(app, kW, kH);
  app.Attach(engine);

  eng::GameObject* camGo = eng::NewObject("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform().SetPosition({0.f, 2.6f, -7.f});
  camGo->transform().LookAt({0.f, 1.1f, 0.f});
  auto* cam = camGo->AddComponent<eng::Camera>();

  eng::GameObject* ground = eng::NewObject("Ground");
  ground->SetLayer(eng::layers::Ground);
  auto* groundBox = ground->AddComponent<eng::BoxCollider>();
  groundBox->SetSize({40.f, 1.f, 40.f});
  // A box 1 high centred at -0.5 has its top at y = 0, level with the drawn plane and the height
  // at which the hostages are placed.
  groundBox->SetCenter({0.f, -0.5f, 0.f});
  ground->AddComponent<eng::MeshFilter>(eng::meshes::Plane({40.f, 40.f}));
  auto grass = std::make_shared<eng::Material>(eng::shaders::Standard);
  grass->SetColor(eng::gfx::Hex(0x7BC86C));
  ground->AddComponent<eng::MeshRenderer>(grass);

  eng::GameObject* t = game::HostageTemplates::Get(game::HostageTemplates::kHostage);
  const glm::quat facing = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));  // toward the camera
  auto* left = eng::Instantiate(*t, {-2.2f, 0.f, 0.f}, facing)->GetComponent<game::BaseHostage>();
  auto* right = eng::Instantiate(*t, {2.2f, 0.f, 0.f}, facing)->GetComponent<game::BaseHostage>();
  auto* dead = eng::Instantiate(*t, {0.f, 0.f, 0.5f}, facing)->GetComponent<game::BaseHostage>();
  // The hostages run for two frames before one is killed, so the death starts from a live, running
  // hostage.
  engine.RunFrames(2);
  dead->ChangeHostageState(game::HostageState::Die);
  engine.RunFrames(150);  // the ragdoll settles, the emojis show

  eng::gfx::Image frame;
  app.renderer()->RenderFrame();
  app.context().ReadPixels(frame);
  const std::string path = std::string(SHOOTER_BINARY_DIR) + "/hostages_look.png";
  EXPECT_TRUE(frame.WritePng(path));

  // The limits keep the backdrop out. As plain colour values the grass is about (0.48, 0.78,
  // 0.42), too little red for yellow and too unequal for grey; the upper sky is about (0.36, 0.66,
  // 0.91), just over the red and green limits of blue.
  auto yellow = [](eng::gfx::Color c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.45f; };
  auto blue = [](eng::gfx::Color c) { return c.b > 0.5f && c.r < 0.35f && c.g < 0.6f; };
  auto grey = [](eng::gfx::Color c) {
    return std::abs(c.r - c.g) < 0.06f && std::abs(c.g - c.b) < 0.08f && c.r > 0.2f && c.r < 0.75f;
  };
  for (auto* h : {left, right}) {
    const glm::vec3 p = h->transform()->position();
    EXPECT_TRUE(Near(frame, PixelOf(*cam, p + glm::vec3(0, 2.35f, 0)), 12, yellow)) << "emoji over " << p.x;
    EXPECT_TRUE(Near(frame, PixelOf(*cam, p + glm::vec3(0, 1.3f, 0)), 8, blue)) << "shirt of " << p.x;
  }
  // The grey check follows the physics body to where it came to rest, while the emoji check below
  // uses the object's own transform.
  const glm::vec3 body = dead->rigidbodies[1]->position();
  EXPECT_LT(body.y, 0.6f) << "the dead hostage lies down";
  EXPECT_TRUE(Near(frame, PixelOf(*cam, body), 10, grey)) << "grey body";
  EXPECT_FALSE(Near(frame, PixelOf(*cam, dead->transform()->position() + glm::vec3(0, 2.35f, 0)), 10, yellow))
      << "no emoji over the dead";
}

}  // namespace
}  // namespace hostages
