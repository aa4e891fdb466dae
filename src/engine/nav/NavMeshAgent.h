#pragma once
// An object that walks the navmesh. The NavMeshSystem simulates it in a
// DetourCrowd each frame on game time (nothing moves at timeScale 0) and
// writes the result to its transform: position on the mesh surface and a
// turn toward the walking direction at `angularSpeed`.
//
// Tuning fields may be changed at any time; the system applies them on its
// next update. Moving the transform from outside places the agent there.
//
// Reading the state the way game code does:
//   if (!agent->pathPending() && agent->remainingDistance() < agent->stoppingDistance) arrived();
// remainingDistance() is the length of the path left: infinity while a new
// path is being computed or when no path was found, 0 with no destination.
// An agent stops (velocity 0, destination kept) once the path left is no
// longer than stoppingDistance, or within 5 cm of its end.
#include <glm/glm.hpp>
#include <limits>

#include "engine/core/Component.h"

namespace eng {

class NavMeshSystem;

class NavMeshAgent : public Component {
  ENG_COMPONENT(NavMeshAgent)
 public:
  // ---- Tuning ----
  float speed = 3.5f;            // top speed, metres per second of game time, >= 0
  float angularSpeed = 120.f;    // turning rate, degrees per second, >= 0
  float acceleration = 8.f;      // metres per second squared, >= 0
  float stoppingDistance = 0.f;  // stops when the path left is this short, metres, >= 0
  float radius = 0.5f;           // metres, > 0 (kept below the system's maxAgentRadius)
  float height = 2.f;            // metres, > 0
  bool updatePosition = true;    // write the simulated position to the transform
  bool updateRotation = true;    // turn the transform toward the walking direction

  NavMeshAgent() = default;
  ~NavMeshAgent() override;

  // ---- Orders ----
  // Sends the agent toward `target` (snapped to the mesh). False, with a
  // warning, when the agent is not on the navmesh or the target is off it.
  bool SetDestination(const glm::vec3& target);
  // Stops walking, keeping the path (the agent brakes at `acceleration`).
  void Stop() { SetStopped(true); }
  void Resume() { SetStopped(false); }
  void SetStopped(bool stopped);
  bool isStopped() const { return stopped_; }
  // Drops the destination.
  void ResetPath();
  // Moves the agent to the mesh point nearest `position` at once, dropping
  // its path. False when no mesh point is near.
  bool Warp(const glm::vec3& position);

  // ---- State ----
  bool isOnNavMesh() const;
  bool pathPending() const;
  bool hasPath() const;
  float remainingDistance() const;
  glm::vec3 destination() const { return destination_; }
  glm::vec3 velocity() const { return velocity_; }

  void Fields(FieldVisitor& v) override {
    v("speed", speed);
    v("angularSpeed", angularSpeed);
    v("acceleration", acceleration);
    v("stoppingDistance", stoppingDistance);
    v("radius", radius);
    v("height", height);
    v("updatePosition", updatePosition);
    v("updateRotation", updateRotation);
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshSystem;

  // Run-time state is not copied with a template: a copy starts off the mesh.
  NavMeshSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  bool stopped_ = false;
  bool hasDestination_ = false;
  bool requestPending_ = false;  // set by SetDestination until the crowd has taken it
  bool arrived_ = false;
  bool warnedOffMesh_ = false;
  bool warnedRadius_ = false;
  glm::vec3 destination_{0.f};
  glm::vec3 velocity_{0.f};
  glm::vec3 simPosition_{0.f};
  uint64_t writtenVersion_ = ~0ull;  // transform version after our last write
  mutable float remaining_ = 0.f;
  mutable long long remainingFrame_ = -1;  // frame remaining_ was computed for
  struct Pushed {                          // parameters last given to the crowd
    float speed = -1, acceleration = -1, radius = -1, height = -1;
    bool stopped = false;
  } pushed_;

 public:
  NavMeshAgent(const NavMeshAgent& o)
      : Component(o),
        speed(o.speed),
        angularSpeed(o.angularSpeed),
        acceleration(o.acceleration),
        stoppingDistance(o.stoppingDistance),
        radius(o.radius),
        height(o.height),
        updatePosition(o.updatePosition),
        updateRotation(o.updateRotation),
        stopped_(o.stopped_) {}
};

}  // namespace eng
