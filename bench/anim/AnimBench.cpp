// Animation and ragdoll cost of a level's monsters: 5 characters of 20 bones,
// each with a two-layer controller, an override table, clip events and an
// 11-body ragdoll pinned to the animation. Reports time per frame and heap
// allocations per frame in steady state (operator new is counted here).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "AllocCounter.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/anim/RagdollHitBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

// ---------------------------------------------------------------- allocation counting

namespace {

// ---------------------------------------------------------------- the monsters

struct BoneDef {
  const char* name;
  // Index into kBones, or -1 for the root. A parent has to stand before its children, because
  // Level looks it up among the bones made so far.
  int parent;
  // Position relative to the parent bone, used as the local position.
  glm::vec3 offset;
};

// 20 bones.
const BoneDef kBones[] = {
    {"Hips", -1, {0, 1.0f, 0}},
    {"Spine", 0, {0, 0.15f, 0}},
    {"Spine1", 1, {0, 0.2f, 0}},
    {"Neck", 2, {0, 0.25f, 0}},
    {"Head", 3, {0, 0.1f, 0}},
    {"LeftShoulder", 2, {-0.1f, 0.2f, 0}},
    {"LeftArm", 5, {-0.15f, 0, 0}},
    {"LeftForeArm", 6, {-0.3f, 0, 0}},
    {"LeftHand", 7, {-0.25f, 0, 0}},
    {"RightShoulder", 2, {0.1f, 0.2f, 0}},
    {"RightArm", 9, {0.15f, 0, 0}},
    {"RightForeArm", 10, {0.3f, 0, 0}},
    {"RightHand", 11, {0.25f, 0, 0}},
    {"LeftUpLeg", 0, {-0.12f, -0.05f, 0}},
    {"LeftLeg", 13, {0, -0.45f, 0}},
    {"LeftFoot", 14, {0, -0.45f, 0}},
    {"RightUpLeg", 0, {0.12f, -0.05f, 0}},
    {"RightLeg", 16, {0, -0.45f, 0}},
    {"RightFoot", 17, {0, -0.45f, 0}},
    {"Tail", 0, {0, 0, -0.2f}},
};
constexpr int kBoneCount = sizeof(kBones) / sizeof(kBones[0]);
// Stops the build if the table changes size, since results are only comparable for the same
// skeleton.
static_assert(kBoneCount == 20);

// Walks up the parents and puts each name in front: bone 3 gives "Hips/Spine/Spine1/Neck". The
// monster's own root object is not part of the path.
std::string PathOf(int i) {
  std::string p = kBones[i].name;
  for (int b = kBones[i].parent; b >= 0; b = kBones[b].parent) p = std::string(kBones[b].name) + "/" + p;
  return p;
}

// Counts the message that the clips carry as their event. It sits on the same object as the
// Animator.
class Footsteps : public eng::Component {
  ENG_COMPONENT(Footsteps)
 public:
  int steps = 0;
  bool OnMessage(std::string_view m, const eng::MessageArg&) override {
    if (m == "CheckToPlayFootStepSound") ++steps;
    return true;
  }
};

// Makes a clip with five rotation keys per bone, 100 in all, plus a small rise of the hips at half
// time. For Run, at 0.8 s, the keys fall at 0, 0.2, 0.4, 0.6 and 0.8 s and the events at 0.2 and
// 0.6 s.
std::shared_ptr<eng::AnimationClip> Cycle(const char* name, float length, float amplitude, bool loop) {
  auto c = std::make_shared<eng::AnimationClip>(name, loop);
  for (int b = 0; b < kBoneCount; ++b)
    for (int k = 0; k <= 4; ++k) {
      const float t = length * static_cast<float>(k) / 4.f;
      // k from 0 to 4 covers one full sine turn, so the last key repeats the first pose and a loop
      // closes without a jump. Adding `b` shifts the phase by one radian per bone, so the bones do
      // not swing together.
      const float a = glm::radians(amplitude) * std::sin(6.2831853f * static_cast<float>(k) / 4.f + b);
      c->AddRotationKey(PathOf(b), t, glm::angleAxis(a, glm::vec3(1, 0, 0)));
    }
  c->AddPositionKey("Hips", 0, {0, 1.0f, 0}).AddPositionKey("Hips", length * 0.5f, {0, 1.03f, 0});
  c->AddPositionKey("Hips", length, {0, 1.0f, 0});
  c->AddEvent(length * 0.25f, "CheckToPlayFootStepSound").AddEvent(length * 0.75f, "CheckToPlayFootStepSound");
  return c;
}

// Patrol leads from Idle to Run and Attack from Run to Attack, which returns to Run by exit time
// with no trigger. No transition goes back to Idle, so a monster that has left it stays in the Run
// and Attack pair.
std::shared_ptr<eng::AnimatorController> MonsterController() {
  auto c = std::make_shared<eng::AnimatorController>("Monster");
  c->AddTrigger("Patrol");
  c->AddTrigger("Attack");
  c->AddBool("isMove");
  c->AddState("Idle", Cycle("Idle", 2.f, 5.f, true));
  c->AddState("Run", Cycle("Run", 0.8f, 30.f, true));
  c->AddState("Attack", Cycle("Attack", 1.2f, 45.f, false));
  c->AddTransition("Idle", "Run").If("Patrol").Duration(0.2f);
  c->AddTransition("Run", "Attack").If("Attack").Duration(0.15f);
  c->AddTransition("Attack", "Run").ExitTime(0.95f).Duration(0.2f);
  // The returned index puts Look on the new layer. The path has to be spelled as PathOf builds it
  // for Spine1.
  const int upper = c->AddLayer("Upper", 0.5f, {"Hips/Spine/Spine1"});
  c->AddState("Look", Cycle("Look", 1.5f, 10.f, true), 1.f, upper);
  return c;
}

// Bone names have to match kBones, and each parent named here is added before its children.
eng::RagdollDesc MonsterRagdoll() {
  eng::RagdollDesc d;
  auto add = [&](const char* bone, const char* parent, float radius, float height, glm::vec3 center) {
    eng::RagdollBoneDesc b;
    b.bone = bone;
    b.parent = parent;
    b.radius = radius;
    b.height = height;
    b.center = center;
    d.bones.push_back(b);
  };
  add("Hips", "", 0.15f, 0.4f, {0, 0.1f, 0});
  add("Spine1", "Hips", 0.15f, 0.45f, {0, 0.2f, 0});
  add("Head", "Spine1", 0.12f, 0.3f, {0, 0.12f, 0});
  add("LeftArm", "Spine1", 0.06f, 0.3f, {-0.15f, 0, 0});
  add("LeftForeArm", "LeftArm", 0.05f, 0.25f, {-0.12f, 0, 0});
  add("RightArm", "Spine1", 0.06f, 0.3f, {0.15f, 0, 0});
  add("RightForeArm", "RightArm", 0.05f, 0.25f, {0.12f, 0, 0});
  add("LeftUpLeg", "Hips", 0.08f, 0.45f, {0, -0.22f, 0});
  add("LeftLeg", "LeftUpLeg", 0.07f, 0.45f, {0, -0.22f, 0});
  add("RightUpLeg", "Hips", 0.08f, 0.45f, {0, -0.22f, 0});
  add("RightLeg", "RightUpLeg", 0.07f, 0.45f, {0, -0.22f, 0});
  // Depends on the order of the calls above: 0 to 2 are the trunk and head and keep the default
  // axis, 3 to 6 are the arms, which extend along x, and 7 to 10 the legs, along y. A body
  // inserted among them shifts these ranges.
  for (size_t i = 3; i < d.bones.size(); ++i) d.bones[i].capsuleAxis = i < 7 ? 0 : 1;
  return d;
}

// The engine is declared first because the world and the animation system are built on it, and
// members are destroyed in reverse, so it outlives both. `animators` and `ragdolls` run in
// parallel: index i is the same monster in each, as Drive assumes.
struct Level {
  eng::Engine engine;
  eng::PhysicsWorld world{engine};
  eng::AnimationSystem system{engine};
  std::vector<eng::Animator*> animators;
  std::vector<eng::Ragdoll*> ragdolls;

  explicit Level(int monsters) {
    // Keeps log output out of the timed loops. Nothing here turns it back on.
    eng::Log::SetEnabled(false);
    auto controller = MonsterController();
    auto limp = Cycle("BrokenLeftLeg", 1.f, 20.f, true);
    for (int m = 0; m < monsters; ++m) {
      eng::GameObject* root = engine.NewObject("Vezor");
      root->transform().SetPosition({static_cast<float>(m) * 4.f, 0, 0});
      std::vector<eng::Transform*> bones;
      for (int b = 0; b < kBoneCount; ++b) {
        // The root bone hangs under the monster's object, the others under a bone made earlier in
        // this loop.
        eng::Transform* parent = kBones[b].parent < 0 ? &root->transform() : bones[size_t(kBones[b].parent)];
        eng::Transform* t = &engine.NewObject(kBones[b].name, parent)->transform();
        t->SetLocalPosition(kBones[b].offset);
        bones.push_back(t);
      }
      root->AddComponent<Footsteps>();
      auto* a = root->AddComponent<eng::Animator>();
      auto table = std::make_shared<eng::AnimatorOverrideController>(controller);
      // Odd monsters, 1 and 3 of five, run with the limping clip, which they share; the others
      // keep an empty table.
      if (m % 2) table->Set("Run", limp);
      a->SetOverrideController(table);
      animators.push_back(a);
      // The puppet must be a direct child of the monster's root, since BodiesStayPut takes its
      // parent as the monster's position.
      eng::GameObject* puppet = engine.NewObject("puppetObj", &root->transform());
      puppet->AddComponent<eng::RagdollHitBehaviour>();
      auto* r = puppet->AddComponent<eng::Ragdoll>();
      r->Build(MonsterRagdoll(), &root->transform());
      ragdolls.push_back(r);
    }
  }

  // False when a body has left its monster (an unstable pin would show here).
  bool BodiesStayPut() const {
    for (const eng::Ragdoll* r : ragdolls) {
      const glm::vec3 home = r->gameObject()->transform().parent()->position();
      for (int i = 0; i < r->bodyCount(); ++i) {
        const glm::vec3 p = r->body(i)->position();
        // A NaN distance would compare false against 3, so finiteness is tested on its own. One
        // NaN or infinite coordinate is enough to make the sum non-finite.
        if (!std::isfinite(p.x + p.y + p.z) || glm::length(p - home) > 3.f) return false;
      }
    }
    return true;
  }

  // What the monsters' behaviour does to the animators over a walk cycle.
  void Drive(long long frame) {
    for (size_t i = 0; i < animators.size(); ++i) {
      // The shift of 17 frames per monster spreads the changes out: monster 0 gets Patrol at
      // frames 0 and 120, monster 1 at 103.
      const long long f = frame + static_cast<long long>(i) * 17;
      if (f % 120 == 0) animators[i]->SetTrigger("Patrol");
      if (f % 120 == 60) animators[i]->SetTrigger("Attack");
      // The comparison counts as 1 or 0, so the pin weight alternates between 1.0 at multiples of
      // 180 and 0.5 at the 90s between.
      if (f % 90 == 0) ragdolls[i]->SetPinWeight(0.5f + 0.5f * static_cast<float>(f % 180 == 0));
    }
  }
};

constexpr float kFrame = 1.f / 60.f;

// Five seconds of walking before counting; returns the next frame number.
long long WarmUp(Level& level) {
  // Longer than the 120-frame trigger cycle and the 180-frame pin cycle, so each of the five
  // monsters has been through both triggers and both pin weights before counting starts.
  constexpr int kFrames = 300;
  for (int i = 0; i < kFrames; ++i) {
    level.Drive(i);
    level.engine.Frame(kFrame);
  }
  return kFrames;
}

// The animation module's own work per frame: one pin pass (a 50 Hz physics
// step falls in most 60 Hz frames) and the animator and ragdoll update.
void BM_AnimatorAndRagdoll(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  long long frame = WarmUp(level);
  // Read after the warm-up, so building the level and first-use growth are not counted.
  const long long before = bench::Allocations();
  for (auto _ : state) {
    level.Drive(frame++);
    // The system is called directly and engine.Frame is not, which leaves the rest of the frame
    // out of the time. Drive is inside the loop and does count.
    level.system.OnFixedStep(0.02f);
    level.system.OnAnimate(kFrame);
  }
  const long long allocs = bench::Allocations() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  // Tests the raw total, not the rate: one allocation in 10,000 iterations would show as only
  // 0.0001 per frame, yet it fails the run.
  if (allocs != 0) state.SkipWithError("heap allocations in steady state");
  if (!level.BodiesStayPut()) state.SkipWithError("ragdoll bodies left their monsters");
}
BENCHMARK(BM_AnimatorAndRagdoll)->Arg(5)->Unit(benchmark::kMicrosecond);

// The whole frame of those monsters, Bullet's step of the 55 bodies included.
void BM_FrameWithPhysics(benchmark::State& state) {
  // Same set-up as the benchmark above, but timed through engine.Frame.
  Level level(static_cast<int>(state.range(0)));
  long long frame = WarmUp(level);
  const long long before = bench::Allocations();
  for (auto _ : state) {
    level.Drive(frame++);
    level.engine.Frame(kFrame);
  }
  const long long allocs = bench::Allocations() - before;
  // Allocations are only reported here. Unlike in BM_AnimatorAndRagdoll, a count above zero does
  // not fail the run.
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  if (!level.BodiesStayPut()) state.SkipWithError("ragdoll bodies left their monsters");
}
BENCHMARK(BM_FrameWithPhysics)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
