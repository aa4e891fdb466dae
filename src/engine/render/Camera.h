#pragma once
// A camera: perspective projection from its object's transform (looking
// along +Z, +Y up), a viewport, clear flags and a draw order. Cameras draw in
// ascending `depth`; a higher camera draws over the lower ones (the bullet
// camera over the main camera).
#include <glm/glm.hpp>

#include "engine/gfx2d/Color.h"
#include "engine/render/RenderWorld.h"

namespace eng {

enum class ClearFlags : uint8_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
  glm::vec3 origin{0.f}, direction{0.f, 0.f, 1.f};
};

class Camera final : public Component {
  ENG_COMPONENT(Camera)
 public:
  float fieldOfView = 60.f;     // vertical, degrees, 1..179
  float nearClipPlane = 0.3f;   // world units, > 0
  float farClipPlane = 1000.f;  // world units, > near
  ClearFlags clearFlags = ClearFlags::Skybox;
  gfx::Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  float depth = 0.f;            // draw order: lower first
  gfx::RectF rect{0, 0, 1, 1};  // viewport in 0..1 of the screen, origin bottom-left
  uint32_t cullingMask = ~0u;   // layers drawn

  Camera() = default;
  Camera(const Camera&) = default;
  ~Camera() override;
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // The enabled camera tagged "MainCamera" (lowest depth), else any camera.
  static Camera* main();
  // Screen size in pixels used for aspect and conversions; the render
  // context keeps it current (headless runs keep the portrait default).
  static void SetScreenSize(int w, int h);
  static glm::ivec2 ScreenSize();

  float aspect() const;
  glm::ivec4 pixelRect() const;  // x, y (bottom-left), w, h
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
  // Screen points are pixels with y up from the bottom (as the engine's input);
  // z of WorldToScreenPoint is the distance in front of the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  Ray ViewportPointToRay(const glm::vec2& viewport) const;
};

}  // namespace eng
