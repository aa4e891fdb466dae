// Cost of a physics step in a level-like scene, with Bullet alone (the
// floor) and through our components and world, plus ray casts, sphere
// overlaps and heap allocations per step.
//
//   physics_bench                         Google Benchmark timings
//   physics_bench --instructions=NAME     N steps of one scenario between
//                                         callgrind start/stop markers
//                                         (see run_callgrind.sh)
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "Scene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics.h"

// ---------------------------------------------------------------- allocation counting

namespace {
// Bullet's own allocator bypasses operator new; count it as well.
void* CountedBulletAlloc(size_t n) {
  // Only the count is added; malloc's result, null included, goes straight back to Bullet.
  bench::CountAllocation();
  return std::malloc(n);
}
// Frees are not counted, so the figures are numbers of allocations made, not of blocks still held.
// It must stay the partner of CountedBulletAlloc: memory from malloc has to go back through free.
void CountedBulletFree(void* p) { std::free(p); }
}  // namespace

namespace physics_bench {
namespace {

using eng::bt::G;
using eng::bt::V;

// Builds the world-space frame of a joint at `pivot` with its X axis along `x`. The helper vector
// only has to be non-parallel to `x`, so a nearly vertical axis switches to (1,0,0); otherwise the
// cross product would shrink towards zero and could not be normalised. For x = (1,0,0), z becomes
// (0,0,1) and y (0,1,0), the identity basis.
btTransform JointFrame(const glm::vec3& pivot, glm::vec3 x, bool hinge) {
  x = glm::normalize(x);
  glm::vec3 helper = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  glm::vec3 z = glm::normalize(glm::cross(x, helper));
  glm::vec3 y = glm::cross(z, x);
  // btMatrix3x3 takes its numbers row by row, so the three axes are spread over the rows to end up
  // as columns.
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  // Bullet's hinge turns about the frame's Z axis, while the cone-twist joint twists about X. The
  // product cycles the columns: new X is the old y, new Y the old z, and new Z the joint axis.
  if (hinge) basis = basis * btMatrix3x3(0, 0, 1, 1, 0, 0, 0, 1, 0);
  return btTransform(basis, V(pivot));
}

// ---------------------------------------------------------------- the floor: Bullet alone

class RawScene {
 public:
  // Builds the same layout as OurScene straight on Bullet, from the shared position functions, so
  // the difference in step cost is what the components and world add.
  RawScene()
      : config_(Pools()),
        dispatcher_(&config_),
        pairCache_(8192),
        broadphase_(&pairCache_),
        world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes bounding boxes only for active objects, which spares it the sleeping
    // bricks. Code that moves a body by hand calls updateSingleAabb itself.
    world_.setForceUpdateAllAabbs(false);
    // Bullet boxes take half extents: 100 x 0.5 x 100 is the 200 x 1 x 200 ground of OurScene.
    // Centred at y = -0.5, its top lies at y = 0.
    groundShape_ = std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100));
    brickShape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    // The second number is the straight part only: 1.2 + 2 * 0.3 gives the full height of 1.8 used
    // in OurScene.
    hostageShape_ = std::make_unique<btCapsuleShape>(0.3f, 1.2f);
    Add(0.f, groundShape_.get(), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), false);
    for (int b = 0; b < kBuildings; ++b)
      for (int i = 0; i < kBricksPerBuilding; ++i) {
        btRigidBody* r =
            Add(0.f, brickShape_.get(), btTransform(btQuaternion::getIdentity(), V(BrickPosition(b, i))), true);
        r->setActivationState(ISLAND_SLEEPING);  // resting kinematic bricks sleep
        bricks_.push_back(r);
      }
    for (int r = 0; r < kRagdolls; ++r) AddRagdoll(r);
    for (int h = 0; h < kHostages; ++h)
      hostages_.push_back(
          Add(0.f, hostageShape_.get(), btTransform(btQuaternion::getIdentity(), V(HostagePosition(h, 0))), true));
  }
  // Constraints refer to bodies, so they leave first. The owning vectors are declared after world_
  // and are destroyed before it; without these removals the world would still hold pointers to
  // freed bodies when its own destructor runs.
  ~RawScene() {
    for (auto& c : constraints_) world_.removeConstraint(c.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  // Advances one fixed step. With `fly`, a throw comes first whenever step_ is a multiple of
  // kFlyCycleSteps, step 0 included. The constructor placed the hostages at step 0, hence step_ +
  // 1 for the pose they have during this step.
  void Step(bool fly) {
    if (fly && step_ % kFlyCycleSteps == 0) Throw();
    for (int h = 0; h < kHostages; ++h) {
      btRigidBody* r = hostages_[static_cast<size_t>(h)];
      btTransform t(btQuaternion::getIdentity(), V(HostagePosition(h, step_ + 1)));
      r->setWorldTransform(t);
      // Bullet derives a kinematic body's velocity from the gap between its interpolation and
      // world transforms. Setting both alike makes that zero, so the hostage is placed rather than
      // swept along.
      r->setInterpolationWorldTransform(t);
      r->activate(true);
      world_.updateSingleAabb(r);
    }
    // Zero substeps selects Bullet's variable-step mode: exactly one step of kStep, with no time
    // accumulated between calls.
    world_.stepSimulation(kStep, 0, kStep);
    ++step_;
  }

  btDiscreteDynamicsWorld& world() { return world_; }

 private:
  // Called while config_ is being constructed, since the pool sizes are fixed there. Once a pool
  // is full Bullet falls back to its general allocator, which would show up in the allocation
  // counts.
  static btDefaultCollisionConstructionInfo Pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 4096;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
    return info;
  }

  // Makes a body, adds it to the world and keeps ownership in bodies_. The returned pointer stays
  // valid as the vector grows, because only the unique_ptr moves. Mass 0 keeps the inertia at zero
  // and makes the body immovable by forces.
  btRigidBody* Add(float mass, btCollisionShape* shape, const btTransform& pose, bool kinematic) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    // Bullet multiplies the spin by (1 - damping)^dt each step. With damping 1 - e^-0.05, about
    // 0.0488, that is e^(-0.05 dt), a steady drag of 0.05 per second whatever the step length.
    info.m_angularDamping = 1.f - std::exp(-0.05f);
    auto body = std::make_unique<btRigidBody>(info);
    // Must come before addRigidBody, which picks the collision group and mask from the static and
    // kinematic flags at that moment.
    if (kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    world_.addRigidBody(body.get());
    bodies_.push_back(std::move(body));
    return bodies_.back().get();
  }

  // Makes one dynamic body of mass 1 per bone and joins it to its parent's. Bones() has to list a
  // parent before its children, because `made` is indexed by the parent's number.
  void AddRagdoll(int r) {
    const auto& bones = Bones();
    std::vector<btRigidBody*> made;
    for (size_t i = 0; i < bones.size(); ++i) {
      const Bone& bone = bones[i];
      std::unique_ptr<btCollisionShape> shape;
      // Bone heights run from tip to tip, but Bullet wants the straight part. A height of 1.0 with
      // radius 0.2 gives 1.0 - 0.4 = 0.6.
      if (bone.sphere)
        shape = std::make_unique<btSphereShape>(bone.radius);
      else if (bone.direction == 0)
        shape = std::make_unique<btCapsuleShapeX>(bone.radius, bone.height - 2 * bone.radius);
      else
        shape = std::make_unique<btCapsuleShape>(bone.radius, bone.height - 2 * bone.radius);
      // A Bullet body's origin is the centre of its shape, so the bone's offset is added to the
      // pivot here. The joint frame below still uses the bare pivot.
      glm::vec3 centre = BonePivot(r, static_cast<int>(i)) + bone.center;
      made.push_back(Add(1.f, shape.get(), btTransform(btQuaternion::getIdentity(), V(centre)), false));
      shapes_.push_back(std::move(shape));
      if (bone.parent < 0) continue;
      btRigidBody& a = *made.back();
      btRigidBody& b = *made[static_cast<size_t>(bone.parent)];
      btTransform world = JointFrame(BonePivot(r, static_cast<int>(i)), bone.axis, bone.hinge);
      // The same world frame is expressed in each body's own space, so the joint starts with no
      // error to correct and the ragdoll is not jolted on the first step.
      btTransform fa = a.getWorldTransform().inverse() * world, fb = b.getWorldTransform().inverse() * world;
      std::unique_ptr<btTypedConstraint> c;
      if (bone.hinge) {
        auto h = std::make_unique<btHingeConstraint>(a, b, fa, fb);
        h->setLimit(glm::radians(bone.lo), glm::radians(bone.hi));
        c = std::move(h);
      } else {
        auto ct = std::make_unique<btConeTwistConstraint>(a, b, fa, fb);
        // The argument order is swing, swing, twist: `hi` limits both swings and `lo` the twist.
        ct->setLimit(glm::radians(bone.hi), glm::radians(bone.hi), glm::radians(bone.lo));
        c = std::move(ct);
      }
      // The `true` turns off collisions between the two linked bodies, whose shapes may overlap at
      // the joint.
      world_.addConstraint(c.get(), true);
      constraints_.push_back(std::move(c));
    }
  }

  // Puts every brick of building 0 back in place and gives it its explosion velocity, so each fly
  // cycle starts from the same poses and speeds.
  void Throw() {
    const glm::vec3 centre = BuildingCentre(0);
    for (int i = 0; i < kBricksPerBuilding; ++i) {
      btRigidBody* r = bricks_[static_cast<size_t>(i)];
      // The first throw breaks the bricks loose; later ones put them back.
      const bool first = r->isKinematicObject();
      if (first) {
        // Group, mask and gravity are settled when a body is added, so a brick turning dynamic has
        // to leave the world and return. Changing the flags alone would leave it filtered as a
        // static object, without contacts with the ground.
        world_.removeRigidBody(r);
        r->setCollisionFlags(r->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia;
        brickShape_->calculateLocalInertia(1.f, inertia);
        // The bricks were made with mass 0, which set Bullet's static flag; a non-zero mass clears
        // it. For a unit cube of mass 1 the inertia is 1/6 about each axis.
        r->setMassProps(1.f, inertia);
        r->updateInertiaTensor();
      }
      btTransform t(btQuaternion::getIdentity(), V(BrickPosition(0, i)));
      r->setWorldTransform(t);
      r->setInterpolationWorldTransform(t);
      r->setAngularVelocity(btVector3(30, 0, 0));
      r->setLinearVelocity(V(ExplosionVelocity(BrickPosition(0, i), centre)));
      // Comes after mass and pose are set, so that the world applies gravity to the new mass and
      // enters the brick at its start position.
      if (first) world_.addRigidBody(r);
      // Bricks may have fallen asleep since the last throw, and a sleeping body would ignore its
      // new velocity.
      r->activate(true);
      world_.updateSingleAabb(r);
    }
  }

  // The same presized pair cache as our world.
  struct PairCache final : btHashedOverlappingPairCache {
    // Grows the cache by filling it with dummy pairs and emptying it again; the storage stays
    // reserved. It takes the smallest k with k(k-1)/2 >= pairs: for 8192, k = 128 gives 8128, so
    // 129 proxies make 8256 pairs.
    explicit PairCache(int pairs) {
      std::vector<btBroadphaseProxy> proxies;
      int k = 2;
      while (k * (k - 1) / 2 < pairs) ++k;
      for (int i = 0; i < k; ++i) {
        proxies.emplace_back(btVector3(0, 0, 0), btVector3(0, 0, 0), nullptr, 1, -1);
        // The cache hashes pairs by these ids, so they have to differ. All proxies exist before
        // the first address is taken, since a growing vector would move them.
        proxies.back().m_uniqueId = i + 1;
      }
      for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) addOverlappingPair(&proxies[size_t(i)], &proxies[size_t(j)]);
      // The proxies are local to this constructor, so no pair may outlive it. A null dispatcher is
      // enough because these pairs never got a collision algorithm.
      for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) removeOverlappingPair(&proxies[size_t(i)], &proxies[size_t(j)], nullptr);
    }
  };

  // Declaration order matters from here down: each object is built from those above it, and
  // destruction runs in reverse. Shapes stand before bodies_ so that they outlive the bodies
  // pointing at them.
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  PairCache pairCache_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::unique_ptr<btCollisionShape> groundShape_, brickShape_, hostageShape_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  std::vector<btRigidBody*> bricks_, hostages_;
  int step_ = 0;
};

// ---------------------------------------------------------------- ours: components and world

class OurScene {
 public:
  // The scene is loaded before any object is created. Sizes and positions match RawScene, but box
  // sizes and capsule heights are given in full here, not as half extents or straight parts.
  OurScene() {
    engine_.SetBuildList({{"Level", nullptr}});
    engine_.LoadSceneImmediate(0);
    eng::GameObject* ground = eng::NewObject("Ground");
    ground->SetLayer(eng::layers::Ground);
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->SetSize({200, 1, 200});
    for (int b = 0; b < kBuildings; ++b) {
      eng::GameObject* building = eng::NewObject("Building");
      for (int i = 0; i < kBricksPerBuilding; ++i) {
        eng::GameObject* brick = eng::NewObject("Brick", &building->transform());
        brick->SetLayer(eng::layers::Brick);
        brick->transform().SetPosition(BrickPosition(b, i));
        brick->AddComponent<eng::BoxCollider>();
        auto* rb = brick->AddComponent<eng::Rigidbody>();
        rb->SetKinematic(true);
        // Only building 0 is ever thrown; the other buildings stay kinematic.
        if (b == 0) flyers_.push_back(rb);
      }
    }
    for (int r = 0; r < kRagdolls; ++r) AddRagdoll(r);
    for (int h = 0; h < kHostages; ++h) {
      eng::GameObject* g = eng::NewObject("Hostage");
      g->SetLayer(eng::layers::Hostage);
      g->transform().SetPosition(HostagePosition(h, 0));
      auto* c = g->AddComponent<eng::CapsuleCollider>();
      c->SetRadius(0.3f);
      c->SetHeight(1.8f);
      g->AddComponent<eng::Rigidbody>()->SetKinematic(true);
      hostages_.push_back(&g->transform());
    }
  }

  void Step(bool fly) {
    if (fly && step_ % kFlyCycleSteps == 0) Throw();
    for (int h = 0; h < kHostages; ++h) hostages_[static_cast<size_t>(h)]->SetPosition(HostagePosition(h, step_ + 1));
    world_.Step(kStep);
    ++step_;
  }

  eng::PhysicsWorld& world() { return world_; }

 private:
  // Nests each bone under its parent's transform. The object stands on the joint pivot and the
  // collider carries the offset, whereas RawScene puts the body at the shape's centre.
  void AddRagdoll(int r) {
    const auto& bones = Bones();
    std::vector<eng::GameObject*> made;
    for (size_t i = 0; i < bones.size(); ++i) {
      const Bone& bone = bones[i];
      eng::Transform* parent = bone.parent < 0 ? nullptr : &made[static_cast<size_t>(bone.parent)]->transform();
      eng::GameObject* g = eng::NewObject("Bone", parent);
      g->SetLayer(eng::layers::Radgoll);
      g->transform().SetPosition(BonePivot(r, static_cast<int>(i)));
      if (bone.sphere) {
        auto* s = g->AddComponent<eng::SphereCollider>();
        s->SetRadius(bone.radius);
        s->SetCenter(bone.center);
      } else {
        auto* c = g->AddComponent<eng::CapsuleCollider>();
        c->SetRadius(bone.radius);
        c->SetHeight(bone.height);
        c->SetDirection(bone.direction == 0 ? eng::CapsuleCollider::X : eng::CapsuleCollider::Y);
        c->SetCenter(bone.center);
      }
      g->AddComponent<eng::Rigidbody>();
      made.push_back(g);
      if (bone.parent < 0) continue;
      // The parent's Rigidbody already exists, because each bone gets its own before the loop
      // moves on to later bones.
      eng::Rigidbody* parentBody = made[static_cast<size_t>(bone.parent)]->GetComponent<eng::Rigidbody>();
      if (bone.hinge) {
        auto* j = g->AddComponent<eng::HingeJoint>();
        j->Connect(parentBody, {0, 0, 0}, bone.axis);
        j->SetLimits(bone.lo, bone.hi);
      } else {
        auto* j = g->AddComponent<eng::CharacterJoint>();
        j->Connect(parentBody, {0, 0, 0}, bone.axis);
        j->SetLimits(bone.lo, bone.hi, bone.hi);
      }
    }
  }

  // Counterpart of RawScene::Throw. Bricks are made kinematic while they are put back, then
  // dynamic again for the flight.
  void Throw() {
    const glm::vec3 centre = BuildingCentre(0);
    for (int i = 0; i < kBricksPerBuilding; ++i) {
      eng::Rigidbody* rb = flyers_[static_cast<size_t>(i)];
      rb->SetKinematic(true);
      rb->transform()->SetPositionAndRotation(BrickPosition(0, i), glm::quat(1, 0, 0, 0));
      rb->SetKinematic(false);
      // Both velocities are cleared because the two VelocityChange calls below add to what is
      // there; leftovers from the last flight would make the cycles differ.
      rb->SetVelocity(glm::vec3(0.f));
      rb->SetAngularVelocity(glm::vec3(0.f));
      rb->AddTorque({30, 0, 0}, eng::ForceMode::VelocityChange);
      rb->AddForce(ExplosionVelocity(BrickPosition(0, i), centre), eng::ForceMode::VelocityChange);
    }
  }

  // world_ is constructed from engine_, so engine_ has to be declared first.
  eng::Engine engine_;
  eng::PhysicsWorld world_{engine_};
  std::vector<eng::Rigidbody*> flyers_;
  std::vector<eng::Transform*> hostages_;
  int step_ = 0;
};

constexpr int kWarmupSteps = 1500;  // 30 s: everything that can sleep is asleep

// Counts bodies that are not asleep; one still waiting to be put to sleep counts as awake. A
// mass-0 body keeps Bullet's static flag even when kinematic, so the walking hostages of RawScene
// are left out.
int Awake(btDiscreteDynamicsWorld& w) {
  int awake = 0;
  auto& objects = w.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) awake += objects[i]->isActive() && !objects[i]->isStaticObject();
  return awake;
}

// Times single steps of a warmed-up scene. Google Benchmark may call this several times, and each
// call builds and warms a fresh scene outside the timed loop.
template <class Scene>
void StepBench(benchmark::State& state, bool fly) {
  auto scene = std::make_unique<Scene>();
  for (int i = 0; i < kWarmupSteps; ++i) scene->Step(fly);
  long long allocs = 0, steps = 0;
  for (auto _ : state) {
    long long before = bench::Allocations();
    scene->Step(fly);
    allocs += bench::Allocations() - before;
    ++steps;
  }
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
  // This and the next two counters are a snapshot after the last step, not an average. They show
  // whether the two scenes carry a comparable load.
  state.counters["manifolds"] = scene->world().getDispatcher()->getNumManifolds();
  state.counters["awake_bodies"] = Awake(scene->world());
  state.counters["pairs"] = scene->world().getPairCache()->getNumOverlappingPairs();
}

struct RawAdapter : RawScene {};
// Hides OurScene::world() with one returning the Bullet world, so the templates can read the same
// counters from either scene. It is not virtual and works because they name the adapter type
// itself.
struct OurAdapter : OurScene {
  btDiscreteDynamicsWorld& world() { return OurScene::world().bullet(); }
};

void BM_StepResting_BulletFloor(benchmark::State& s) { StepBench<RawAdapter>(s, false); }
void BM_StepResting_Ours(benchmark::State& s) { StepBench<OurAdapter>(s, false); }
void BM_StepFlying_BulletFloor(benchmark::State& s) { StepBench<RawAdapter>(s, true); }
void BM_StepFlying_Ours(benchmark::State& s) { StepBench<OurAdapter>(s, true); }

void BM_Raycast(benchmark::State& state) {
  OurScene scene;
  for (int i = 0; i < kWarmupSteps; ++i) scene.Step(false);
  // The mask is inverted: the ray can hit everything except these three layers.
  const int rifle = ~eng::LayerMask::GetMask({"Sky", "Bullet", "Water"});
  int i = 0, hits = 0;
  long long before = bench::Allocations();
  for (auto _ : state) {
    eng::RaycastHit hit;
    // The low six bits cycle through targets 0 to 63. The direction is passed unnormalised, at the
    // length from camera to target.
    glm::vec3 dir = RayTarget(i++ & 63) - kCamera;
    hits += eng::Physics::Raycast(kCamera, dir, hit, eng::kInfinity, rifle);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  // A total over the whole loop, unlike allocs_per_step in StepBench.
  state.counters["allocs"] = static_cast<double>(bench::Allocations() - before);
}

void BM_OverlapSphere3(benchmark::State& state) {
  OurScene scene;
  for (int i = 0; i < kWarmupSteps; ++i) scene.Step(false);
  std::vector<eng::Collider*> out;
  // Reserved before counting starts, so that growing the result list up to 256 entries does not
  // show as allocations of the query.
  out.reserve(256);
  int i = 0;
  long long found = 0;
  long long before = bench::Allocations();
  for (auto _ : state) {
    // Moves to another building and another brick from query to query, so that the result is not
    // that of one spot repeated.
    glm::vec3 c = BrickPosition(i % kBuildings, (i * 11) % kBricksPerBuilding);
    ++i;
    found += eng::Physics::OverlapSphere(c, 3.f, eng::kAllLayers, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["found_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(bench::Allocations() - before);
}

BENCHMARK(BM_StepResting_BulletFloor)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepResting_Ours)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepFlying_BulletFloor)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepFlying_Ours)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_OverlapSphere3)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Steps of one scenario between callgrind markers; prints the step count.
template <class Scene>
int CountInstructions(bool fly, int steps) {
  // Building, warming up and counting awake bodies all happen before the start marker, so only the
  // steps themselves are instrumented.
  Scene scene;
  for (int i = 0; i < kWarmupSteps; ++i) scene.Step(fly);
  const int awakeBefore = Awake(scene.world());
  long long before = bench::Allocations();
  CALLGRIND_START_INSTRUMENTATION;
  for (int i = 0; i < steps; ++i) scene.Step(fly);
  CALLGRIND_STOP_INSTRUMENTATION;
  std::printf("steps %d allocations %lld awake %d..%d\n", steps, bench::Allocations() - before, awakeBefore,
              Awake(scene.world()));
  return 0;
}

}  // namespace
}  // namespace physics_bench

// With --instructions=NAME it runs that scenario and returns before Google Benchmark is set up; an
// unknown name returns 2. Without the flag all registered benchmarks run as usual.
int main(int argc, char** argv) {
  // Count Bullet's own allocations too (they bypass operator new).
  btAlignedAllocSetCustom(CountedBulletAlloc, CountedBulletFree);
  eng::Log::SetEnabled(false);
  for (int i = 1; i < argc; ++i) {
    const char* flag = "--instructions=";
    if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) continue;
    std::string name = argv[i] + std::strlen(flag);
    using namespace physics_bench;
    // With 50 steps to a cycle, the 1500 warm-up steps end on a cycle boundary, so the counted
    // part begins with a throw and contains a second one 50 steps later.
    const int steps = 100;  // two fly cycles
    if (name == "floor-resting") return CountInstructions<RawAdapter>(false, steps);
    if (name == "ours-resting") return CountInstructions<OurAdapter>(false, steps);
    if (name == "floor-flying") return CountInstructions<RawAdapter>(true, steps);
    if (name == "ours-flying") return CountInstructions<OurAdapter>(true, steps);
    std::fprintf(stderr, "unknown scenario '%s'\n", name.c_str());
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
