/*
 * Keeps a Detour crowd in step with the scene's agents. Each step takes over transforms moved from
 * outside and changed settings, advances the crowd once, then copies positions and headings back.
 * A placed agent's crowdIndex_ is its crowd slot and byIndex_ points back from that slot; -1 means
 * it is off the mesh. writtenVersion_ holds the transform version after the system's own writes,
 * so a different version reveals a move by someone else. Replacing the mesh empties the crowd
 * first, then places the agents again and repeats their targets.
 */
#include "engine/nav/NavMeshSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"

namespace eng {
namespace {
// The static queries go through this pointer and return false while it is null.
NavMeshSystem* g_instance = nullptr;

constexpr int kMaxStraight = 256;
// An agent closer than this to its path's end has arrived whatever its
// stopping distance (the crowd's braking approaches the end only slowly).
constexpr float kArrivalTolerance = 0.05f;
// How far a position may lie from the mesh and still place an agent.
constexpr float kPlaceHorizontal = 1.5f;

float Length(const float* a, const float* b) { return std::sqrt(dtVdistSqr(a, b)); }

// Turns `from` toward `to` by at most `maxDegrees`.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  // A quaternion and its negation are the same rotation, so the absolute value picks the shorter
  // arc. The cap at 1 keeps rounding from feeding acos a value that yields NaN.
  float d = std::min(1.f, std::fabs(glm::dot(from, to)));
  float angle = glm::degrees(2.f * std::acos(d));
  // Returning the goal itself ends the turn exactly and avoids a division by nearly zero.
  // Otherwise 90 degrees to go with 30 allowed gives a slerp factor of 1/3.
  if (angle <= maxDegrees || angle < 1e-3f) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}
}  // namespace

NavMeshSystem::NavMeshSystem(Engine& engine, Settings settings) : engine_(engine), settings_(std::move(settings)) {
  settings_.maxAgents = std::max(1, settings_.maxAgents);
  settings_.maxAgentRadius = std::max(0.1f, settings_.maxAgentRadius);
  // The value selects one of the four presets InitCrowd fills, so it must stay within 0 to 3.
  settings_.avoidanceQuality = std::clamp(settings_.avoidanceQuality, 0, 3);
  straight_.resize(kMaxStraight * 3);
  // Indexed directly by crowd slot, so its size must equal the capacity InitCrowd hands to the
  // crowd.
  byIndex_.assign(static_cast<size_t>(settings_.maxAgents), nullptr);
  agents_.reserve(static_cast<size_t>(settings_.maxAgents));
  // Only allocated here; InitCrowd initialises it once there is a mesh, which is why crowd calls
  // elsewhere depend on mesh_.
  crowd_ = dtAllocCrowd();
  g_instance = this;
  engine_.AddSystem(this, settings_.order);
  loadedListener_ = engine_.sceneLoaded().Add([this](Scene* s) {
    if (settings_.bakeOnSceneLoad && s && NavMeshBuilder::HasSources(*s)) BakeScene(*s);
  });
  // Only the owning scene takes the mesh with it. A mesh installed without an owner leaves
  // meshScene_ null and stays through scene unloads.
  unloadedListener_ = engine_.sceneUnloaded().Add([this](Scene* s) {
    if (s && s == meshScene_) ClearNavMesh();
  });
  // Agents enabled before the system existed.
  std::vector<NavMeshAgent*> existing;
  engine_.FindObjectsOfType(existing);
  for (NavMeshAgent* a : existing)
    if (a->isActiveAndEnabled()) Register(a);
}

NavMeshSystem::~NavMeshSystem() {
  engine_.sceneLoaded().Remove(loadedListener_);
  engine_.sceneUnloaded().Remove(unloadedListener_);
  engine_.RemoveSystem(this);
  // Agents still listed must not keep a pointer to this system or a slot number in the crowd freed
  // below.
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->crowdIndex_ = -1;
  }
  // Freed in the destructor body, so it goes before mesh_, into which it holds pointers.
  dtFreeCrowd(crowd_);
  // A system created later may have taken over the pointer and then keeps it.
  if (g_instance == this) g_instance = nullptr;
}

NavMeshSystem* NavMeshSystem::Instance() { return g_instance; }

// ---------------------------------------------------------------- navmesh

NavBakeResult NavMeshSystem::BakeScene(Scene& scene) {
  NavBakeResult r =
      NavMeshBuilder::BakeCached(NavMeshBuilder::CollectSources(scene), settings_.bake, settings_.cacheDir);
  if (r.ok()) {
    // Naming the scene as owner lets the unload listener remove the mesh again.
    SetNavMesh(std::move(r.navMesh), &scene);
  } else {
    // The builder has logged the error, naming the scene.
    Log::Info(Str("scene '", scene.name(), "' loads without a navmesh"));
    // A failed bake also drops the mesh installed before it, so agents do not go on walking on
    // outdated ground.
    ClearNavMesh();
  }
  return r;
}

// Needs mesh_ to be set and the agents already taken out, because dtCrowd::init starts over with
// an empty crowd and default avoidance presets.
void NavMeshSystem::InitCrowd() {
  crowd_->init(settings_.maxAgents, settings_.maxAgentRadius, mesh_->detour());
  // Sampling patterns from cheap to thorough.
  static const unsigned char kDivs[4] = {5, 5, 7, 7}, kRings[4] = {2, 2, 2, 3}, kDepth[4] = {1, 2, 3, 3};
  // Each pass copies preset 0, which the first pass has already changed; the same four fields are
  // overwritten every time, so nothing carries over.
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd_->getObstacleAvoidanceParams(0), sizeof p);
    p.velBias = 0.5f;
    p.adaptiveDivs = kDivs[i];
    p.adaptiveRings = kRings[i];
    p.adaptiveDepth = kDepth[i];
    crowd_->setObstacleAvoidanceParams(i, &p);
  }
  if (dtQueryFilter* f = crowd_->getEditableFilter(0)) f->setIncludeFlags(kNavPolyWalk);
}

void NavMeshSystem::SetNavMesh(std::unique_ptr<NavMesh> mesh, const Scene* owner) {
  // Done while mesh_ is still the old one, because RemoveFromCrowd leaves the crowd alone when
  // there is no mesh.
  for (NavMeshAgent* a : agents_) RemoveFromCrowd(a);
  // The crowd keeps pointers into the old mesh: re-initialise it before that mesh goes.
  if (mesh) {
    // After the swap the parameter holds the old mesh, which stays alive until InitCrowd has
    // finished and is released by the reset further down.
    mesh_.swap(mesh);
    InitCrowd();
  } else {
    dtFreeCrowd(crowd_);
    crowd_ = dtAllocCrowd();
    mesh_.reset();
  }
  mesh.reset();
  meshScene_ = mesh_ ? owner : nullptr;
  if (!mesh_) return;
  // Place drops any crowd target, so it is requested again. This includes agents that had already
  // arrived: RequestTarget clears arrived_ and they are checked against the new mesh.
  for (NavMeshAgent* a : agents_) {
    a->warnedOffMesh_ = false;
    if (Place(a, a->transform()->position()) && a->hasDestination_) RequestTarget(a, a->destination_);
  }
}

bool NavMeshSystem::SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit) {
  hit = {};
  return g_instance && g_instance->mesh_ && g_instance->mesh_->SamplePosition(point, maxDistance, hit);
}

bool NavMeshSystem::IsPointOnNavMesh(const glm::vec3& point, float tolerance) {
  return g_instance && g_instance->mesh_ && g_instance->mesh_->IsOnNavMesh(point, tolerance);
}

// ---------------------------------------------------------------- agents

void NavMeshSystem::Register(NavMeshAgent* a) {
  // A second entry would step the agent twice a frame, so an agent already listed keeps its entry
  // and slot.
  if (std::find(agents_.begin(), agents_.end(), a) != agents_.end()) return;
  // Listed even without a mesh or when placement fails; SetNavMesh and Step try again later.
  agents_.push_back(a);
  a->system_ = this;
  a->crowdIndex_ = -1;
  if (mesh_) Place(a, a->transform()->position());
}

void NavMeshSystem::Unregister(NavMeshAgent* a) {
  RemoveFromCrowd(a);
  std::erase(agents_, a);
  a->system_ = nullptr;
}

// Does nothing for an agent without a slot, so callers need not check first.
void NavMeshSystem::RemoveFromCrowd(NavMeshAgent* a) {
  if (a->crowdIndex_ < 0) return;
  if (mesh_) crowd_->removeAgent(a->crowdIndex_);
  byIndex_[static_cast<size_t>(a->crowdIndex_)] = nullptr;
  a->crowdIndex_ = -1;
}

// Gives the agent a fresh slot at the mesh point nearest to the position. The old slot and its
// target are lost even when this fails, so callers must request the destination again.
bool NavMeshSystem::Place(NavMeshAgent* a, const glm::vec3& position) {
  RemoveFromCrowd(a);
  // Recorded before anything can fail: Step then retries only after the object has moved, not
  // every frame.
  a->writtenVersion_ = a->transform()->version();
  if (!mesh_) return false;
  // Half extents of the search box: a radius of 0.5 and a height of 2 search 2 m to each side and
  // 2 m up and down.
  const float ext[3] = {kPlaceHorizontal + a->radius, std::max(a->height, 1.f), kPlaceHorizontal + a->radius};
  dtPolyRef ref = 0;
  float nearest[3];
  mesh_->query()->findNearestPoly(&position.x, ext, &mesh_->filter(), &ref, nearest);
  if (!ref) {
    if (!a->warnedOffMesh_)
      Log::Warning(Str("NavMeshAgent on '", a->name(), "' is not close enough to the navmesh to be placed"));
    a->warnedOffMesh_ = true;
    return false;
  }
  if (a->radius > settings_.maxAgentRadius && !a->warnedRadius_) {
    Log::Warning(
        Str("NavMeshAgent on '", a->name(), "': radius ", a->radius, " is clamped to ", settings_.maxAgentRadius));
    a->warnedRadius_ = true;
  }
  dtCrowdAgentParams p{};
  p.radius = std::clamp(a->radius, 0.01f, settings_.maxAgentRadius);
  p.height = std::max(a->height, 0.01f);
  p.maxAcceleration = std::max(a->acceleration, 0.f);
  // A stopped agent keeps its slot and target and merely gets a top speed of zero, so it can
  // resume without a new request.
  p.maxSpeed = a->stopped_ ? 0.f : std::max(a->speed, 0.f);
  // Scaled from the clamped radius: 0.5 gives 6 m for neighbours and 15 m for path shortcuts.
  // PushParams repeats both factors, and they must stay equal.
  p.collisionQueryRange = p.radius * 12.f;
  p.pathOptimizationRange = p.radius * 30.f;
  p.separationWeight = 0.f;
  p.updateFlags =
      DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  p.obstacleAvoidanceType = static_cast<unsigned char>(settings_.avoidanceQuality);
  p.queryFilterType = 0;
  const int idx = crowd_->addAgent(nearest, &p);
  if (idx < 0) {
    Log::Error(Str("NavMeshAgent on '", a->name(), "': the crowd is full (", settings_.maxAgents, " agents)"));
    return false;
  }
  a->crowdIndex_ = idx;
  byIndex_[static_cast<size_t>(idx)] = a;
  // Radius and height are stored unclamped because PushParams compares them with the agent's own
  // fields. With a limit of 4, a radius of 6 stored as 4 would look changed at every step.
  a->pushed_ = {p.maxSpeed, p.maxAcceleration, a->radius, a->height, a->stopped_};
  a->simPosition_ = {nearest[0], nearest[1], nearest[2]};
  a->velocity_ = glm::vec3(0.f);
  a->remainingFrame_ = -1;
  if (a->updatePosition) a->transform()->SetPosition(a->simPosition_);
  // Read again after the snap to the mesh, or Step would take that write for a move from outside.
  a->writtenVersion_ = a->transform()->version();
  return true;
}

// Snaps the target to the mesh before requesting it. On failure the previous destination and flags
// stay untouched.
bool NavMeshSystem::RequestTarget(NavMeshAgent* a, const glm::vec3& target) {
  if (!AgentOnMesh(*a)) return false;
  const float* ext = crowd_->getQueryHalfExtents();
  dtPolyRef ref = 0;
  float nearest[3];
  mesh_->query()->findNearestPoly(&target.x, ext, &mesh_->filter(), &ref, nearest);
  if (!ref || !crowd_->requestMoveTarget(a->crowdIndex_, ref, nearest)) return false;
  // Written only after the last read of target, since callers here pass destination_ itself by
  // reference.
  a->destination_ = {nearest[0], nearest[1], nearest[2]};
  a->hasDestination_ = true;
  a->arrived_ = false;
  // Makes AgentPathPending report true until the next Step, before the crowd has worked on the
  // request.
  a->requestPending_ = true;
  a->remainingFrame_ = -1;
  return true;
}

void NavMeshSystem::PushParams(NavMeshAgent* a, bool force) {
  const float maxSpeed = a->stopped_ ? 0.f : std::max(a->speed, 0.f);
  const float accel = std::max(a->acceleration, 0.f);
  auto& q = a->pushed_;
  // Stopping needs no comparison of its own, as it already shows up as a maximum speed of zero.
  if (!force && q.speed == maxSpeed && q.acceleration == accel && q.radius == a->radius && q.height == a->height)
    return;
  // Starts from the slot's current values so that the update flags, avoidance preset and filter
  // set by Place survive.
  dtCrowdAgentParams p = crowd_->getAgent(a->crowdIndex_)->params;
  p.maxSpeed = maxSpeed;
  p.maxAcceleration = accel;
  p.radius = std::clamp(a->radius, 0.01f, settings_.maxAgentRadius);
  p.height = std::max(a->height, 0.01f);
  p.collisionQueryRange = p.radius * 12.f;
  p.pathOptimizationRange = p.radius * 30.f;
  crowd_->updateAgentParameters(a->crowdIndex_, &p);
  q = {maxSpeed, accel, a->radius, a->height, a->stopped_};
}

bool NavMeshSystem::AgentOnMesh(const NavMeshAgent& a) const {
  if (!mesh_ || a.crowdIndex_ < 0) return false;
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  return ag && ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshSystem::AgentPathPending(const NavMeshAgent& a) const {
  if (!AgentOnMesh(a) || !a.hasDestination_ || a.arrived_) return false;
  if (a.requestPending_) return true;
  const unsigned char s = crowd_->getAgent(a.crowdIndex_)->targetState;
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// An arrived agent still counts as having a path, although Step has reset its crowd target.
bool NavMeshSystem::AgentHasPath(const NavMeshAgent& a) const {
  if (!AgentOnMesh(a) || !a.hasDestination_ || AgentPathPending(a)) return false;
  return a.arrived_ || crowd_->getAgent(a.crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

// The agent must hold a crowd slot. Tries the cheap sources first and walks the whole corridor
// only when the steering corners stop short of the target.
float NavMeshSystem::PathRemaining(const NavMeshAgent& a) const {
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  const float* pos = ag->npos;
  const float* end = ag->corridor.getTarget();
  // Arrival resets the crowd's target, so the saved destination is measured instead.
  if (a.arrived_) return std::sqrt(dtVdistSqr(pos, &a.destination_.x));
  // The steering corners usually reach the end already.
  if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    // Adds up the legs: 3 m to the first corner and 4 m on to the last make 7 m.
    float d = Length(pos, &ag->cornerVerts[0]);
    for (int i = 1; i < ag->ncorners; ++i) d += Length(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
    return d;
  }
  // Within a single convex polygon the straight line is the path.
  if (ag->ncorners == 0 && ag->corridor.getPathCount() <= 1) return Length(pos, end);
  int n = 0;
  mesh_->query()->findStraightPath(pos, end, ag->corridor.getPath(), ag->corridor.getPathCount(), straight_.data(),
                                   nullptr, nullptr, &n, kMaxStraight);
  if (n == 0) return Length(pos, end);
  float d = Length(pos, &straight_[0]);
  for (int i = 1; i < n; ++i) d += Length(&straight_[(i - 1) * 3u], &straight_[i * 3u]);
  // A path longer than the scratch buffer: the rest as the crow flies.
  if (n == kMaxStraight) d += Length(&straight_[(n - 1) * 3u], end);
  return d;
}

// ---------------------------------------------------------------- step

void NavMeshSystem::Step(float dt) {
  // Written as a negated comparison so that a NaN time step is refused as well.
  if (!mesh_ || !(dt > 0.f) || agents_.empty()) return;

  for (NavMeshAgent* a : agents_) {
    Transform* t = a->transform();
    if (a->crowdIndex_ < 0) {
      // Off the mesh: try again only once the object has been moved.
      if (t->version() != a->writtenVersion_ && Place(a, t->position()) && a->hasDestination_)
        RequestTarget(a, a->destination_);
      continue;
    }
    if (t->version() != a->writtenVersion_) {
      // Moved by someone else: the agent continues from there.
      const glm::vec3 p = t->position();
      // A new version with practically the same position keeps the slot and path, as placing again
      // would discard both.
      if (glm::length(p - a->simPosition_) > 1e-4f) {
        // An agent that had already arrived stays where it was put instead of walking back.
        const bool had = a->hasDestination_ && !a->arrived_;
        if (Place(a, p) && had) RequestTarget(a, a->destination_);
        // Placement failed, so there is no slot for PushParams to update.
        if (a->crowdIndex_ < 0) continue;
      }
      a->writtenVersion_ = t->version();
    }
    PushParams(a, false);
  }

  crowd_->update(dt, nullptr);

  const long long frame = engine_.clock().frameCount;
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
    // Cleared before AgentPathPending is asked below, which would otherwise return true for each
    // new request.
    a->requestPending_ = false;
    if (a->hasDestination_ && !a->arrived_ && !AgentPathPending(*a) && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      // Only an agent within stopping distance as the crow flies can be
      // within it along the path.
      const float stop = std::max(a->stoppingDistance, kArrivalTolerance);
      if (std::sqrt(dtVdistSqr(ag->npos, ag->corridor.getTarget())) <= stop) {
        const float left = PathRemaining(*a);
        // With a stopping distance of 1 m, a target 0.8 m away behind a wall but 6 m along the
        // path does not count as reached.
        if (left <= stop) {
          // Stops where it stands, keeping the destination for the queries.
          dtVcopy(&a->destination_.x, ag->corridor.getTarget());
          crowd_->resetMoveTarget(a->crowdIndex_);
          // Without this the agent would coast on while the crowd brakes it; velocity_ below also
          // picks up the zero.
          dtVset(ag->vel, 0, 0, 0);
          dtVset(ag->nvel, 0, 0, 0);
          dtVset(ag->dvel, 0, 0, 0);
          a->arrived_ = true;
          a->remaining_ = left;
          a->remainingFrame_ = frame;
        }
      }
    }
    a->simPosition_ = {ag->npos[0], ag->npos[1], ag->npos[2]};
    a->velocity_ = {ag->vel[0], ag->vel[1], ag->vel[2]};
    if (!a->arrived_) a->remainingFrame_ = -1;  // it moved: a value read earlier this frame is stale
    WriteTransform(a, dt);
  }
}

void NavMeshSystem::WriteTransform(NavMeshAgent* a, float dt) {
  Transform* t = a->transform();
  if (a->updatePosition) t->SetPosition(a->simPosition_);
  if (a->updateRotation) {
    // Height is left out so that slopes do not tilt the agent; the second component holds z.
    const glm::vec2 flat(a->velocity_.x, a->velocity_.z);
    if (glm::length(flat) > 0.05f) {
      const glm::quat want = LookRotation(glm::normalize(glm::vec3(flat.x, 0.f, flat.y)));
      // At an angularSpeed of 120 and a step of 0.02 s the agent turns at most 2.4 degrees.
      t->SetRotation(RotateTowards(t->rotation(), want, a->angularSpeed * dt));
    }
  }
  // Must follow both writes, or the next Step would see them as a move from outside.
  a->writtenVersion_ = t->version();
}

}  // namespace eng
