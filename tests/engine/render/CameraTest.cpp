/*
 * Checks a camera's world-to-screen mapping, the screen rays that reverse it and the choice of
 * main camera, then the named properties of materials. The fixture loads an empty scene, fixes the
 * screen at 720 x 1280 and places one tagged camera at (0, 11, -25), so the expected pixels follow
 * from those numbers. The material test stands apart from the fixture and creates no engine or
 * scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

using namespace eng;

class CameraMath : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetBuildList({{"main", [](Scene&) { return true; }}});
    engine.LoadSceneImmediate(0);
    Camera::SetScreenSize(720, 1280);
    GameObject* go = NewObject("Main Camera");
    go->tag = "MainCamera";
    go->transform().SetPosition({0, 11, -25});
    cam = go->AddComponent<Camera>();
  }
  Engine engine;
  Camera* cam = nullptr;
};

TEST_F(CameraMath, ForwardIsScreenCentreAndPlusXIsToTheRight) {
  // The point lies on the camera's axis, so it lands at 720 / 2 and 1280 / 2; z is the distance
  // ahead, 0 - (-25) = 25.
  const glm::vec3 ahead = cam->WorldToScreenPoint({0, 11, 0});
  EXPECT_NEAR(ahead.x, 360, 0.5);
  EXPECT_NEAR(ahead.y, 640, 0.5);
  EXPECT_NEAR(ahead.z, 25, 1e-3);
  EXPECT_GT(cam->WorldToScreenPoint({5, 11, 0}).x, 360);  // +X right
  EXPECT_GT(cam->WorldToScreenPoint({0, 16, 0}).y, 640);  // +Y up
  EXPECT_LT(cam->WorldToScreenPoint({0, 11, -30}).z, 0);  // behind
}

TEST_F(CameraMath, ScreenRaysInvertProjectionAndFollowRotation) {
  cam->transform()->SetEulerAngles({14, 30, 0});
  const Ray centre = cam->ScreenPointToRay({360, 640});
  EXPECT_NEAR(glm::dot(centre.direction, cam->transform()->forward()), 1.f, 1e-4);
  const glm::vec3 p(3, 9, 10);
  const glm::vec3 s = cam->WorldToScreenPoint(p);
  const Ray r = cam->ScreenPointToRay({s.x, s.y});
  // Measured from the ray's own origin, so the check holds wherever along the line of sight the
  // ray starts.
  const glm::vec3 toP = glm::normalize(p - r.origin);
  EXPECT_NEAR(glm::dot(r.direction, toP), 1.f, 1e-4);
}

TEST_F(CameraMath, FieldOfViewAndViewportDecideScreenSpan) {
  const float x30 = cam->WorldToScreenPoint({5, 11, 0}).x;
  cam->fieldOfView = 30;  // scoped in: things look bigger
  EXPECT_GT(cam->WorldToScreenPoint({5, 11, 0}).x, x30);
  // The right half of the screen starts at x = 360 and is 360 wide, so its centre is 360 + 180 =
  // 540.
  cam->rect = {0.5f, 0, 0.5f, 1};
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 11, 0}).x, 540, 0.5);
}

TEST_F(CameraMath, MainPrefersTheTaggedCameraAndSkipsDisabledOnes) {
  GameObject* other = NewObject("Bullet Camera");
  auto* bullet = other->AddComponent<Camera>();
  bullet->depth = -5;
  EXPECT_EQ(Camera::main(), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), bullet);
  // Only the disabled camera is left after this, so main() has to give null rather than fall back
  // to it.
  DestroyImmediate(other);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(MaterialProps, NamedPropertiesAndUnknownShaders) {
  LogCapture log;
  Material m("Pallenor/Standard (XRay)");
  ASSERT_NE(m.shader(), nullptr);
  EXPECT_EQ(m.shader()->passes().size(), 2u);
  m.SetColor("_XrayColor", gfx::Color(1, 0, 0, 1));
  m.SetFloat("_XRayIntensity", 3);
  EXPECT_EQ(m.GetColor("_XrayColor"), gfx::Color(1, 0, 0, 1));
  EXPECT_EQ(m.GetFloat("_XRayIntensity"), 3.f);
  EXPECT_EQ(m.GetColor("_Missing"), gfx::Color(1.f));  // unset colours read white
  EXPECT_EQ(PropertyToID("_Color"), props::Color);
  Material copy = m;
  EXPECT_NE(copy.id(), m.id());
  EXPECT_EQ(copy.GetFloat("_XRayIntensity"), 3.f);
  m.SetShader("No/Such Shader");
  EXPECT_EQ(m.shader(), nullptr);
  EXPECT_EQ(m.shader(), nullptr);
  EXPECT_EQ(log.CountContaining("No/Such Shader", LogLevel::Error), 1u);  // once, not per frame
  EXPECT_NE(Shader::Find("Pallenor/StandardBlockXRay"), nullptr);
}
