#pragma once
// The navigation system: the current navmesh, its query object and the
// DetourCrowd that moves every enabled NavMeshAgent.
//
// When a scene holding NavMeshSource components finishes loading, its
// navmesh is baked (or read from the cache) and replaces the current one;
// unloading that scene removes it. A scene whose input has no walkable
// triangle logs an error naming it and loads without a navmesh.
//
// Agents are simulated once per frame after routines (OnAnimate), on game
// time: a frame with zero game time (timeScale 0) moves nothing.
//
// Create the system after its engine and destroy it before the engine.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshBuilder.h"

class dtCrowd;

namespace eng {

class NavMeshAgent;

class NavMeshSystem final : public System {
 public:
  struct Settings {
    std::string cacheDir;  // baked meshes are cached here ("" = never cached)
    NavBakeSettings bake;
    bool bakeOnSceneLoad = true;
    int maxAgents = 128;         // crowd capacity, > 0
    float maxAgentRadius = 4.f;  // largest agent radius, metres; bigger agents are clamped
    int avoidanceQuality = 1;    // 0 (cheapest) .. 3 (best) local steering around other agents
    int order = -50;             // system order: before animation, which poses from the moved roots
  };

  explicit NavMeshSystem(Engine& engine) : NavMeshSystem(engine, Settings{}) {}
  NavMeshSystem(Engine& engine, Settings settings);
  ~NavMeshSystem() override;
  NavMeshSystem(const NavMeshSystem&) = delete;
  NavMeshSystem& operator=(const NavMeshSystem&) = delete;

  // The most recently created system still alive, or null.
  static NavMeshSystem* Instance();

  // ---- Navmesh ----
  // Bakes (or loads from the cache) the scene's sources and installs the
  // result; on failure the error is logged and the system has no navmesh.
  // The returned result's navMesh has been moved into the system.
  NavBakeResult BakeScene(Scene& scene);
  // Installs a mesh (null removes it). Agents are placed on the new mesh at
  // their current positions and keep their destinations.
  void SetNavMesh(std::unique_ptr<NavMesh> mesh, const Scene* owner = nullptr);
  void ClearNavMesh() { SetNavMesh(nullptr); }
  const NavMesh* navMesh() const { return mesh_.get(); }

  // ---- Queries on the current navmesh (false when there is none) ----
  static bool SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit);
  // "Is this point on the navmesh?", within `tolerance` metres.
  static bool IsPointOnNavMesh(const glm::vec3& point, float tolerance = 0.3f);

  // ---- Simulation ----
  // One crowd step of `dt` seconds of game time (the frame hook calls it).
  void Step(float dt);
  void OnAnimate(float deltaTime) override { Step(deltaTime); }
  size_t agentCount() const { return agents_.size(); }

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent* a);
  void Unregister(NavMeshAgent* a);
  bool Place(NavMeshAgent* a, const glm::vec3& position);
  void RemoveFromCrowd(NavMeshAgent* a);
  bool RequestTarget(NavMeshAgent* a, const glm::vec3& target);
  void PushParams(NavMeshAgent* a, bool force);
  void WriteTransform(NavMeshAgent* a, float dt);
  float PathRemaining(const NavMeshAgent& a) const;
  bool AgentPathPending(const NavMeshAgent& a) const;
  bool AgentOnMesh(const NavMeshAgent& a) const;
  bool AgentHasPath(const NavMeshAgent& a) const;
  void InitCrowd();

  Engine& engine_;
  Settings settings_;
  std::unique_ptr<NavMesh> mesh_;
  const Scene* meshScene_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  std::vector<NavMeshAgent*> agents_;    // enabled agents, placed or not
  std::vector<NavMeshAgent*> byIndex_;   // crowd slot -> agent
  mutable std::vector<float> straight_;  // path-length scratch, sized once
  ListenerId loadedListener_ = 0, unloadedListener_ = 0;
};

}  // namespace eng
