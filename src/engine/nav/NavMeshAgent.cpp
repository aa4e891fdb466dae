/*
 * Passes an agent's orders to the NavMeshSystem it is registered with and answers queries about
 * its path. OnEnable registers the agent; OnDisable and the destructor unregister it. Calls
 * through system_ come after a null check, made directly or by isOnNavMesh().
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCrowd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"

namespace eng {

NavMeshAgent::~NavMeshAgent() {
  if (system_) system_->Unregister(this);
}

void NavMeshAgent::OnEnable() {
  if (NavMeshSystem* s = NavMeshSystem::Instance()) s->Register(this);
}

void NavMeshAgent::OnDisable() {
  if (system_) system_->Unregister(this);
  // A disabled agent forgets its path, as it leaves the crowd.
  hasDestination_ = false;
  arrived_ = false;
  requestPending_ = false;
  velocity_ = glm::vec3(0.f);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  if (!isOnNavMesh()) {
    Log::Warning(Str("SetDestination on '", name(), "': the agent is not active on a navmesh"));
    return false;
  }
  if (!system_->RequestTarget(this, target)) {
    Log::Warning(
        Str("SetDestination on '", name(), "': no navmesh near (", target.x, ", ", target.y, ", ", target.z, ")"));
    return false;
  }
  return true;
}

void NavMeshAgent::SetStopped(bool stopped) {
  stopped_ = stopped;
  // The crowd sees it on the next step (maximum speed 0 while stopped).
}

void NavMeshAgent::ResetPath() {
  // The crowd is touched only while the agent is on the mesh; the flags below are cleared in
  // either case.
  if (isOnNavMesh()) system_->crowd_->resetMoveTarget(crowdIndex_);
  hasDestination_ = false;
  arrived_ = false;
  requestPending_ = false;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  if (!system_ || !system_->navMesh()) return false;
  // Without a system or mesh the old order survives. Past that check it is dropped, even if
  // Place() then returns false.
  hasDestination_ = false;
  arrived_ = false;
  requestPending_ = false;
  return system_->Place(this, position);
}

bool NavMeshAgent::isOnNavMesh() const { return system_ && system_->AgentOnMesh(*this); }

bool NavMeshAgent::pathPending() const { return system_ && system_->AgentPathPending(*this); }

bool NavMeshAgent::hasPath() const { return system_ && system_->AgentHasPath(*this); }

float NavMeshAgent::remainingDistance() const {
  if (!isOnNavMesh() || !hasDestination_) return 0.f;
  // Infinity keeps a test such as remainingDistance() < stoppingDistance false until a path
  // exists.
  if (pathPending()) return std::numeric_limits<float>::infinity();
  if (!hasPath()) return std::numeric_limits<float>::infinity();  // the path search failed
  const long long frame = system_->engine_.clock().frameCount;
  // The path is measured at most once per frame; later calls in that frame reuse remaining_.
  if (remainingFrame_ != frame) {
    remaining_ = system_->PathRemaining(*this);
    remainingFrame_ = frame;
  }
  return remaining_;
}

}  // namespace eng
