#pragma once
// The level-like scene of the physics benchmark, described once and built
// twice: with Bullet alone (the floor) and through our components.
//
//   static ground 200 x 1 x 200
//   24 buildings (6 x 4, 10 m apart) of 40 kinematic 1 m bricks (2 x 4 x 5)
//   5 ragdolls of 11 capsule bones joined by 6 cone-twist and 4 hinge joints
//   7 kinematic capsules (hostages) walking circles
//
// "Fly" makes building 0's bricks dynamic, throws them with an explosion
// and puts them back every 50 steps (one second).
#include <glm/glm.hpp>
#include <vector>

namespace physics_bench {

inline constexpr int kBuildings = 24;
inline constexpr int kBricksPerBuilding = 40;
inline constexpr int kRagdolls = 5;
inline constexpr int kHostages = 7;
inline constexpr int kFlyCycleSteps = 50;
inline constexpr float kStep = 1.f / 50.f;

inline glm::vec3 BuildingOrigin(int b) {
  return {-30.f + 10.f * static_cast<float>(b % 6), 0.f, -5.f + 10.f * static_cast<float>(b / 6)};
}

inline glm::vec3 BrickPosition(int b, int i) {
  glm::vec3 o = BuildingOrigin(b);
  return o + glm::vec3(static_cast<float>(i % 2) + 0.5f, static_cast<float>(i / 8) + 0.5f,
                       static_cast<float>((i / 2) % 4) + 0.5f);
}

inline glm::vec3 BuildingCentre(int b) { return BuildingOrigin(b) + glm::vec3(1.f, 0.f, 2.f); }

// Explosion of the flying building: speed 15 at the centre, radius 8, lift 1.5.
inline glm::vec3 ExplosionVelocity(const glm::vec3& body, const glm::vec3& centre) {
  const float force = 15.f, radius = 8.f, lift = 1.5f;
  float dist = glm::length(body - centre);
  if (dist > radius) return glm::vec3(0.f);
  glm::vec3 dir = body - (centre - glm::vec3(0, lift, 0));
  return glm::normalize(dir) * force * (1.f - dist / radius);
}

inline glm::vec3 RagdollRoot(int r) { return {-25.f + 12.f * static_cast<float>(r), 1.2f, -12.f}; }

inline glm::vec3 HostagePosition(int h, int step) {
  float a = 0.5f * static_cast<float>(step) * kStep + static_cast<float>(h);
  return glm::vec3(-30.f + 9.f * static_cast<float>(h), 0.9f, 30.f) + 2.f * glm::vec3(std::cos(a), 0.f, std::sin(a));
}

// One ragdoll bone: the object sits at the joint; the capsule hangs off it.
struct Bone {
  int parent;        // -1 for the pelvis
  glm::vec3 pivot;   // joint position relative to the parent's pivot (rest pose, no rotation)
  glm::vec3 center;  // capsule centre relative to the pivot
  float radius, height;
  int direction;   // capsule axis: 0 X, 1 Y
  bool sphere;     // the head
  bool hinge;      // else cone twist
  glm::vec3 axis;  // joint axis
  float lo, hi;    // hinge limits, degrees; cone: twist, swing
};

inline const std::vector<Bone>& Bones() {
  static const std::vector<Bone> bones = {
      {-1, {0, 0, 0}, {0, 0, 0}, 0.15f, 0.5f, 0, false, false, {0, 1, 0}, 0, 0},                  // 0 pelvis
      {0, {0, 0.1f, 0}, {0, 0.25f, 0}, 0.15f, 0.5f, 1, false, false, {0, 1, 0}, 15, 30},          // 1 spine
      {1, {0, 0.55f, 0}, {0, 0.15f, 0}, 0.12f, 0.f, 1, true, false, {0, 1, 0}, 20, 30},           // 2 head
      {1, {-0.2f, 0.45f, 0}, {-0.15f, 0, 0}, 0.06f, 0.36f, 0, false, false, {-1, 0, 0}, 20, 70},  // 3 upper arm L
      {3, {-0.3f, 0, 0}, {-0.15f, 0, 0}, 0.05f, 0.34f, 0, false, true, {0, 1, 0}, 0, 120},        // 4 lower arm L
      {1, {0.2f, 0.45f, 0}, {0.15f, 0, 0}, 0.06f, 0.36f, 0, false, false, {1, 0, 0}, 20, 70},     // 5 upper arm R
      {5, {0.3f, 0, 0}, {0.15f, 0, 0}, 0.05f, 0.34f, 0, false, true, {0, 1, 0}, -120, 0},         // 6 lower arm R
      {0, {-0.1f, -0.05f, 0}, {0, -0.22f, 0}, 0.08f, 0.5f, 1, false, false, {0, -1, 0}, 15, 40},  // 7 thigh L
      {7, {0, -0.45f, 0}, {0, -0.22f, 0}, 0.07f, 0.5f, 1, false, true, {1, 0, 0}, -120, 0},       // 8 shin L
      {0, {0.1f, -0.05f, 0}, {0, -0.22f, 0}, 0.08f, 0.5f, 1, false, false, {0, -1, 0}, 15, 40},   // 9 thigh R
      {9, {0, -0.45f, 0}, {0, -0.22f, 0}, 0.07f, 0.5f, 1, false, true, {1, 0, 0}, -120, 0},       // 10 shin R
  };
  return bones;
}

// Pivot of bone i in world space for ragdoll r (rest pose).
inline glm::vec3 BonePivot(int r, int i) {
  glm::vec3 p = RagdollRoot(r);
  for (int k = i; k >= 0; k = Bones()[static_cast<size_t>(k)].parent) p += Bones()[static_cast<size_t>(k)].pivot;
  return p;
}

// Ray targets: across the city from the main camera's rest position.
inline const glm::vec3 kCamera{0.f, 11.f, -25.f};
inline glm::vec3 RayTarget(int i) {
  return BrickPosition(i % kBuildings, (i * 7) % kBricksPerBuilding) +
         glm::vec3(0.1f * static_cast<float>(i % 5), 0, 0);
}

}  // namespace physics_bench
