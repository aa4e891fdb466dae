/*
 * Turns a camera's settings and its object's transform into matrices, and converts points between
 * world, viewport and screen pixels. Enabled cameras are listed in RenderWorld, which main()
 * searches. The screen size is one global for all cameras: pixelRect() scales the viewport by it,
 * aspect() follows from that rectangle and the projection from the aspect. Nothing is cached, so a
 * new size or setting shows in the next call.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace eng {
namespace {
glm::ivec2 g_screen{720, 1280};
}

void Camera::Fields(FieldVisitor& v) {
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("clearFlags", clearFlags);
  v("backgroundColor", backgroundColor);
  v("depth", depth);
}

Camera::~Camera() { RenderWorld::Get().Remove(this); }

void Camera::OnEnable() { RenderWorld::Get().Add(this); }
void Camera::OnDisable() { RenderWorld::Get().Remove(this); }

Camera* Camera::main() {
  Camera* best = nullptr;
  Camera* any = nullptr;
  for (Camera* c : RenderWorld::Get().cameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (!any) any = c;
    // The strict comparison keeps the first listed camera when tagged ones share a depth.
    if (c->gameObject()->CompareTag("MainCamera") && (!best || c->depth < best->depth)) best = c;
  }
  return best ? best : any;
}

void Camera::SetScreenSize(int w, int h) { g_screen = {std::max(1, w), std::max(1, h)}; }
glm::ivec2 Camera::ScreenSize() { return g_screen; }

glm::ivec4 Camera::pixelRect() const {
  const glm::vec2 s(g_screen);
  // Rect and screen are never negative, so adding a half rounds correctly.
  // NOLINTBEGIN(bugprone-incorrect-roundings)
  const int x = static_cast<int>(rect.x * s.x + 0.5f), y = static_cast<int>(rect.y * s.y + 0.5f);
  const int w = static_cast<int>(rect.w * s.x + 0.5f), h = static_cast<int>(rect.h * s.y + 0.5f);
  // NOLINTEND(bugprone-incorrect-roundings)
  return {x, y, std::max(1, w), std::max(1, h)};
}

float Camera::aspect() const {
  const glm::ivec4 r = pixelRect();
  return static_cast<float>(r.z) / static_cast<float>(r.w);
}

glm::mat4 Camera::viewMatrix() const {
  // The camera looks along its +Z with +X to the right; GL looks along -Z.
  const Transform& t = *transform();
  // The object's scale is left out, so a scaled parent does not stretch the view.
  const glm::mat4 world = glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  // The flip comes after the inverse: a point 5 units ahead has z = 5 in camera space and -5 here.
  return glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
  const float fov = glm::clamp(fieldOfView, 1.f, 179.f);
  const float n = std::max(nearClipPlane, 1e-4f);
  // Far stays beyond near, or the depth range would divide by zero: near 0.3 and far 0.1 give far
  // 0.3003.
  return glm::perspective(glm::radians(fov), aspect(), n, std::max(farClipPlane, n * 1.001f));
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(world, 1.f);
  // w is zero in the camera's own plane. Behind the camera it is negative and mirrors x and y, so
  // check that the returned z is positive.
  const float w = clip.w != 0 ? clip.w : 1e-6f;
  const glm::vec3 ndc = glm::vec3(clip) / w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, glm::dot(world - transform()->position(), transform()->forward())};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  const glm::ivec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& vp) const {
  const glm::mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
  const glm::vec2 ndc = vp * 2.f - 1.f;
  // Unprojects the point on the near and far planes, so the ray starts on the near plane, not at
  // the camera.
  const glm::vec4 n = inv * glm::vec4(ndc, -1.f, 1.f), f = inv * glm::vec4(ndc, 1.f, 1.f);
  const glm::vec3 a = glm::vec3(n) / n.w, b = glm::vec3(f) / f.w;
  return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const glm::ivec4 r = pixelRect();
  return ViewportPointToRay({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w});
}

}  // namespace eng
