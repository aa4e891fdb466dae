/*
 * Runs one monster from level set-up to death. StartUp gathers the clips, renderers and bodies
 * that the later steps rely on; FrameStep then moves between Patroling and Attacking through flags
 * that timed coroutines set. Throws come from outside as messages, in two steps with the animator
 * between them. TakeDamage lowers the health, swaps clips and detaches limb pieces below a
 * threshold, and at zero either waits for the last-shot view or goes through CheckToDie to Die.
 * IsDieState is what makes the later calls of that chain return early, so the level counts each
 * monster once.
 */
#include "game/actors/monsters/BaseEnemy.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorOverrideController.h"
#include "engine/anim/Ragdoll.h"
#include "engine/anim/RagdollHitBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/actors/monsters/BrokenObject.h"
#include "game/actors/monsters/EnemyHealthFill.h"
#include "game/actors/monsters/ThrowObject.h"
#include "game/actors/monsters/XrayLook.h"
#include "game/core/LevelState.h"
#include "game/core/PlayState.h"
#include "game/core/SimplePool.h"
#include "game/core/Trace.h"
#include "game/data/PlayerDataManager.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {

// Keys of BaseEnemy::WarnOnce.
enum Warn : int {
  // Each value is a bit position in warned_, so the list must stay shorter than the bits of an
  // unsigned.
  kNoAnimator,
  kNoAgent,
  kNoTargets,
  kNoClip,
  kNoHand,
  kNoThrowTemplate,
  kNoThrowTargets,
  kNoRagdoll,
};

// These strings are the slot keys of the override controller; SetAnimtation and SlotClip both go
// through here, so a clip set for a slot is read back under the same key.
const char* SlotName(StateAnim s) {
  switch (s) {
    case StateAnim::Attack: return "Attack";
    case StateAnim::Idle: return "Idle";
    case StateAnim::Run: return "Run";
    case StateAnim::Standup: return "Standup";
  }
  return "";
}

// The shared replacement table when the designer tables are not loaded
// (the same names the shipped table holds).
const DataBrokenAnim& FallbackBrokenAnim() {
  // Built on the first call and alive until the program ends, so dataBrokenAnim may keep its
  // address.
  static const DataBrokenAnim t{{"monster_broken_left_arm", "monster_broken_right_arm", "monster_broken_left_leg",
                                 "monster_broken_right_leg", "monster_crawl_up", "monster_crawl_move",
                                 "monster_stomp_left", "monster_stomp_right", "monster_break"}};
  return t;
}

// Returns the first live piece with exactly this name, or null. Severed limbs have emptied lists,
// so a null here is also how callers learn that a limb is gone.
eng::GameObject* FindPiece(const std::vector<eng::Ref<eng::GameObject>>& list, std::string_view name) {
  for (const auto& p : list)
    if (p && p->name == name) return p.get();
  return nullptr;
}

// The spins below were tuned for bodies whose angular speed the physics caps
// at 7 rad/s; ours are not capped, so the cap is applied here.
constexpr float kMaxAngularSpeed = 7.f;
// Applies the torque first and then reads the speed back, so spin the body already had counts
// toward the cap. The axis is kept: a speed of 200 is scaled by 7/200 = 0.035 to exactly 7.
void Spin(eng::Rigidbody& rb, const glm::vec3& torque, eng::ForceMode mode) {
  rb.AddTorque(torque, mode);
  const glm::vec3 w = rb.angularVelocity();
  const float l = glm::length(w);
  if (l > kMaxAngularSpeed) rb.SetAngularVelocity(w * (kMaxAngularSpeed / l));
}

std::string_view PartName(PartListName p) {
  switch (p) {
    case PartListName::RightArm: return "RightArm";
    case PartListName::LeftArm: return "LeftArm";
    case PartListName::RightLeg: return "RightLeg";
    case PartListName::LeftLeg: return "LeftLeg";
    case PartListName::Head: return "Head";
    case PartListName::Hips: return "Hips";
    case PartListName::Tail: return "Tail";
  }
  return "";
}

// Null both without a play state and without a current level, so callers need a single check.
LevelState* Level() {
  PlayState* gm = PlayState::Instance();
  return gm ? gm->CurrentLevelState() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- fields

void BaseEnemy::Fields(eng::FieldVisitor& v) {
  v("enemyAnimator", enemyAnimator);
  v("enemyAgent", enemyAgent);
  v("hpImg", hpImg);
  v("hpBar", hpBar);
  v("puppetObj", puppetObj);
  v("centerExplosion", centerExplosion);
  v("throwndObjectPrefab", throwndObjectPrefab);
  v("modelEnemy", modelEnemy);
  v("ragdollHitBehaviour", ragdollHitBehaviour);
  v("ragdollRig", ragdollRig);
  v("attackType", attackType);
  v("targetList", targetList);
  v("throwTargetList", throwTargetList);
  // A choice a file leaves out reads as -1 and is never applied, so the
  // behaviour flags the file writes stand as written.
  int state = stateChosen_ ? static_cast<int>(stateSelection) : -1;
  // The visitor may replace the local value. Only a result of 0 or more is taken over, and it also
  // sets the chosen flag, so a later visit passes the real choice instead of -1.
  v("stateSelection", state);
  if (state >= 0) {
    stateSelection = static_cast<StateSelection>(state);
    stateChosen_ = true;
  }
  int destroy = destroyChosen_ ? static_cast<int>(destroySelection) : -1;
  v("destroySelection", destroy);
  if (destroy >= 0) {
    destroySelection = static_cast<DestroySelection>(destroy);
    destroyChosen_ = true;
  }
  v("destination", destination);
  v("throwTarget", throwTarget);
  v("rootPartList", rootPartList);
  v("leftArmPartList", leftArmPartList);
  v("rightArmPartList", rightArmPartList);
  v("leftLegPartList", leftLegPartList);
  v("rightLegPartList", rightLegPartList);
  v("headPart", headPart);
  v("hipPart", hipPart);
  v("isIdleState", isIdleState);
  v("isNoAttack", isNoAttack);
  v("isPatrolState", isPatrolState);
  v("isDestroyBody", isDestroyBody);
  v("isDetroyPart", isDetroyPart);
  v("timeRecuperation", timeRecuperation);
  v("destroyHeathRatio", destroyHeathRatio);
  v("throwOffsetValue", throwOffsetValue);
  v("throwUpValue", throwUpValue);
  v("speed", speed);
  v("headShotDamageRatio", headShotDamageRatio);
  v("EnemyRigidbodies", EnemyRigidbodies);
  v("m_renderers", m_renderers);
  v("checkDieCollider", checkDieCollider);
}

// Each key logs once per monster: key 3 tests and sets bit 8 in warned_. This lets per-frame or
// per-throw code report a lasting problem without flooding the log.
void BaseEnemy::WarnOnce(int key, const std::string& text) {
  const unsigned bit = 1u << key;
  if (warned_ & bit) return;
  warned_ |= bit;
  eng::Log::Warning(eng::Str("monster '", gameObject()->name, "': ", text));
}

// Counts from 1; 0 means that tracing is off, there is no level, or the monster is not in its
// list. The cast to EnemyHitTarget makes the comparison use the same base pointer the list holds.
int BaseEnemy::TraceNumber() const {
  if (!trace::On()) return 0;  // only a trace reads it: no list walk per event otherwise
  // The place in the level's list tells two monsters of one kind apart.
  if (LevelState* level = Level())
    for (size_t i = 0; i < level->EnemyCount(); ++i)
      if (level->EnemyAt(i) == static_cast<const EnemyHitTarget*>(this)) return static_cast<int>(i) + 1;
  return 0;
}

// Repeats of the current state are dropped, so callers may report on every entry and the trace
// still shows only changes.
void BaseEnemy::TraceState(std::string_view state) {
  if (state == tracedState_) return;
  tracedState_ = state;
  trace::Emit(trace::Kind::EnemyState, {{"monster", gameObject()->name}, {"n", TraceNumber()}, {"state", state}});
}

// ---------------------------------------------------------------- set-up

void BaseEnemy::SelectState(StateSelection s) {
  // Marks the set-up as done by hand, which makes a later ApplyLevelSetUp return at once. The
  // cases below only raise flags; none is cleared.
  setUpApplied_ = true;
  stateSelection = s;
  switch (s) {
    case StateSelection::PATROL: isPatrolState = true; break;
    case StateSelection::NO_ATTACK:
      // Patrol is raised as well, because that flag starts the first walk; isNoAttack only decides
      // what happens on arrival.
      isNoAttack = true;
      isPatrolState = true;
      break;
    case StateSelection::IDLE: isIdleState = true; break;
  }
}

void BaseEnemy::SelectDestroy(DestroySelection d) {
  setUpApplied_ = true;
  destroySelection = d;
  // BOTH passes this test and the next one, so it raises both flags.
  if (d == DestroySelection::BODY || d == DestroySelection::BOTH) isDestroyBody = true;
  if (d == DestroySelection::PART || d == DestroySelection::BOTH) isDetroyPart = true;
}

// The patrol points are the children of t, in their order, not t itself. They are appended, so
// calling this twice would list them twice.
void BaseEnemy::SetUpDestination(eng::Transform* t) {
  setUpApplied_ = true;
  destination = t;
  if (!t) return;
  for (eng::Transform* c : t->children()) targetList.emplace_back(c);
}

// As with the patrol points, the children become the targets and are appended; null still counts
// as an applied set-up.
void BaseEnemy::SetUpThrowTarget(eng::Transform* t) {
  setUpApplied_ = true;
  throwTarget = t;
  if (!t) return;
  for (eng::Transform* c : t->children()) throwTargetList.emplace_back(c->gameObject());
}

void BaseEnemy::ApplyLevelSetUp() {
  // A level file sets the behaviour flags, or names a choice; the generator
  // calls the set-up operations instead (and then this does nothing).
  if (setUpApplied_) return;
  // The calls from here on raise setUpApplied_ themselves, but it is tested only at the top, so
  // all four steps get their turn. The empty() tests keep points that were listed directly from
  // being joined by the children.
  if (stateChosen_) SelectState(stateSelection);
  if (destroyChosen_) SelectDestroy(destroySelection);
  if (destination && targetList.empty()) SetUpDestination(destination.get());
  if (throwTarget && throwTargetList.empty()) SetUpThrowTarget(throwTarget.get());
}

// ---------------------------------------------------------------- lifecycle

void BaseEnemy::Awake() {
  main = eng::Camera::main();
  IsTakeEffectBullet = true;
  IsDieState = false;
  m_brokenLegAmount = 0;
  m_timeOffRb = 5;
  // Health runs from 100 down; ShowHealth divides by the same 100 to fill the bar.
  HeathPoint = 100.f;
  // One before the first point, since Patroling advances before it walks: with 3 points the index
  // starts at 2 and wraps to 0. If the points are added after Awake it starts at -1 and also
  // becomes 0.
  m_targetIndex = static_cast<int>(targetList.size()) - 1;
}

void BaseEnemy::Start() { StartUp(); }

// The order matters: the level set-up fills the target lists, the override controller must exist
// before a clip can be replaced, and SetVisiable comes last because it walks the renderers
// collected here.
void BaseEnemy::StartUp() {
  ApplyLevelSetUp();
  if (!enemyAnimator) enemyAnimator = GetComponent<eng::Animator>();
  if (eng::Animator* a = enemyAnimator.get(); a && a->controller()) {
    // Every monster makes its own override controller, so a limp or crawl clip set on one does not
    // show on others that share the base controller.
    animatorOverrideController = std::make_shared<eng::AnimatorOverrideController>(a->controller());
    a->SetOverrideController(animatorOverrideController);
  } else {
    WarnOnce(kNoAnimator, "no animator with a controller; clips are not replaced");
  }
  PlayerDataManager* data = PlayState::Instance() ? PlayState::Instance()->GetPlayerDataManager() : nullptr;
  // The designer table wins when it is loaded; otherwise the built-in names are used, so the
  // pointer is set from here on.
  dataBrokenAnim = data && data->DataBrokenAnim ? data->DataBrokenAnim : &FallbackBrokenAnim();
  // The broken-limb clips are bound now, not at the first hit or attack.
  if (eng::Animator* a = enemyAnimator.get(); a && clipSet)
    for (int i = 0; i < kAnimOverrideNameCount; ++i)
      if (auto it = clipSet->find(BrokenAnimTable().Get(static_cast<AnimOverrideName>(i))); it != clipSet->end())
        a->PrepareClip(it->second);

  // The list is rebuilt from the model, so entries read through Fields do not survive this point.
  // The bodies below are treated the same way.
  m_renderers.clear();
  if (modelEnemy) {
    std::vector<eng::MeshRenderer*> rs;
    modelEnemy->GetComponentsInChildren(rs, true);
    for (auto* r : rs) m_renderers.emplace_back(r);
  }
  checkDieCollider = GetComponent<eng::Collider>();
  EnemyRigidbodies.clear();
  if (puppetObj) {
    std::vector<eng::Rigidbody*> bodies;
    puppetObj->GetComponentsInChildren(bodies);
    for (auto* b : bodies) EnemyRigidbodies.emplace_back(b);
  }
  // A ragdoll named in the level file is kept; the search only fills a gap.
  if (!ragdollRig && puppetObj) ragdollRig = puppetObj->GetComponent<eng::Ragdoll>();
  if (!ragdollRig) WarnOnce(kNoRagdoll, "no ragdoll under puppetObj; hits do not move the body");
  if (!enemyAgent) enemyAgent = GetComponent<eng::NavMeshAgent>();
  if (!enemyAgent) WarnOnce(kNoAgent, "no navigation agent: it stands where it is");
  SetVisiable();
}

// Only monsters with throw targets pay for the pool. It runs from FrameStep, after StartUp has
// filled that list.
void BaseEnemy::PrewarmPools() {
  if (!throwTargetList.empty()) PrewarmThrowable(throwndObjectPrefab.get());
}

// Warms the thrown object and also the effect its ThrownObject component refers to, so both are
// pooled before the first throw.
void BaseEnemy::PrewarmThrowable(eng::GameObject* tmpl) {
  if (!tmpl) return;
  SimplePool::Prewarm(tmpl);
  if (auto* thrown = tmpl->GetComponent<ThrownObject>()) SimplePool::Prewarm(thrown->thrownExploreFx.get());
}

// A missing play state counts as not started, which keeps FrameStep idle.
bool BaseEnemy::IsLevelStarted() const {
  PlayState* gm = PlayState::Instance();
  return gm && gm->InPlay();
}

void BaseEnemy::Update() { FrameStep(); }

// One decision per frame: wait for play, start a requested walk, keep turning while under way, or
// act on arrival.
void BaseEnemy::FrameStep() {
  if (!IsLevelStarted()) {
    // Leaving play drops the mark, so the pools are warmed again when play next begins.
    m_poolsReady = false;
    return;
  }
  if (!m_poolsReady) {
    m_poolsReady = true;
    PrewarmPools();
  }
  if (isIdleState) {
    // m_isSelectIdleState is a latch: the trace fires on the first idle frame only, and from then
    // on the monster takes no part in the arrival logic below.
    if (!m_isSelectIdleState) TraceState("idle");
    m_isSelectIdleState = true;
    m_isThrowState = true;
  }
  // The flag is a request for one walk. It is cleared before Patroling, or the walk would restart
  // every frame.
  if (isPatrolState) {
    isPatrolState = false;
    Patroling();
    return;
  }
  eng::NavMeshAgent* agent = enemyAgent.get();
  if (IsDieState || !agent || m_isSelectIdleState) return;
  // Written as a negated "less than", so a distance equal to the stopping distance, or one that is
  // not a number, still counts as walking.
  if (agent->pathPending() || !(agent->remainingDistance() < agent->stoppingDistance)) {
    FaceTarget();
    return;
  }
  // A monster that does not attack leaves for the next point at once. The others stand here until
  // PatrolAttackTimer raises m_isAttackState, which is cleared on use so that one arrival gives
  // one attack.
  if (isNoAttack) {
    isPatrolState = false;
    Patroling();
  } else if (m_isAttackState) {
    m_isAttackState = false;
    Attacking();
  }
}

// The return value says whether the message was handled, so a derived kind can call this first and
// answer the rest itself.
bool BaseEnemy::OnMessage(std::string_view message, const eng::MessageArg& arg) {
  if (message == "ChangeEnemyState") {
    // An argument that is not an int leaves 0, which is then used as the state.
    int s = 0;
    if (const int* i = std::get_if<int>(&arg)) s = *i;
    ChangeEnemyState(static_cast<EnemyState>(s));
  } else if (message == "IdleToAttak") {
    IdleToAttak();
  } else if (message == "AttackToThrowing") {
    AttackToThrowing();
  } else if (message == "CheckToPlayFootStepSound") {
    CheckToPlayFootStepSound();
  } else if (message == "DropBoom") {
    return false;  // flying kinds answer it
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- behaviour

void BaseEnemy::Patroling() {
  // Sends the monster to its next point and starts the clock for the next attack. FrameStep,
  // AttackTimer and ChangeEnemyState all enter a walk through here.
  TraceState("patrol");
  if (enemyAnimator) enemyAnimator->SetTrigger("Patrol");
  // Must come before the destination is read, as it turns the index from -1 or the last point into
  // a valid one.
  ChangeTargetPosition();
  if (eng::NavMeshAgent* agent = enemyAgent.get()) {
    // Set on every walk because Injured brings the agent's speed down to 0.
    agent->speed = speed;
    if (targetList.empty()) {
      WarnOnce(kNoTargets, "no target points to patrol");
    } else if (agent->isOnNavMesh()) {
      if (eng::Transform* t = targetList[static_cast<size_t>(m_targetIndex)].get())
        agent->SetDestination(t->position());
    }
  }
  StartCoroutine(PatrolAttackTimer());
}

// Sets the shortest time between the start of a walk and the next attack: a point reached after 1
// s means 2 s of standing there.
eng::Routine BaseEnemy::PatrolAttackTimer() {
  co_await eng::WaitForSeconds(3.f);
  m_isAttackState = true;
}

// Goes round the list: with 3 points 0, 1, 2, 0. On an empty list it gives 0, so users must still
// check the size.
void BaseEnemy::ChangeTargetPosition() {
  ++m_targetIndex;
  if (m_targetIndex >= static_cast<int>(targetList.size())) m_targetIndex = 0;
}

// Turns a little each frame toward the current point, about the vertical axis only.
void BaseEnemy::FaceTarget() {
  if (m_targetIndex < 0 || m_targetIndex >= static_cast<int>(targetList.size())) return;
  eng::Transform* target = targetList[static_cast<size_t>(m_targetIndex)].get();
  if (!target) return;
  glm::vec3 d = target->position() - transform()->position();
  // Normalizing a zero vector would give values that are not numbers and spoil the rotation.
  if (glm::dot(d, d) < 1e-8f) return;
  d = glm::normalize(d);
  d.y = 0.f;
  // A point straight above or below leaves nothing once the height is removed, so there is no
  // direction to look in.
  if (glm::dot(d, d) < 1e-8f) return;
  // The share of the remaining turn made this frame: about 0.08 at 60 frames a second. A frame of
  // 0.25 s would give 1.25, and the clamp stops it from turning past the target.
  const float k = std::clamp(5.f * eng::Time::deltaTime(), 0.f, 1.f);
  transform()->SetRotation(glm::slerp(transform()->rotation(), eng::LookRotation(d), k));
}

void BaseEnemy::Attacking() {
  TraceState("attack");
  // The clip is chosen before the trigger, so the Attack state starts with the one that fits the
  // limbs still left.
  CheckAttackType();
  if (enemyAnimator) enemyAnimator->SetTrigger("Attack");
  StartCoroutine(AttackTimer());
}

// Ends the attack after a fixed 4 s, whatever the clip's length, and closes the loop back to
// walking.
eng::Routine BaseEnemy::AttackTimer() {
  co_await eng::WaitForSeconds(4.f);
  isPatrolState = false;
  Patroling();
}

// Losing both legs overrides the attack type: the Attack slot then plays the crawl.
void BaseEnemy::CheckAttackType() {
  if (attackType == AttackAnimType::KillAttack) {
    if (m_isBothLegsBroken)
      SetAnimtation(StateAnim::Attack, AnimOverrideName::CrawlMove);
    else if (m_isBrokenLeftLeg)
      SetAnimtation(StateAnim::Attack, AnimOverrideName::StompRight);
    else
      SetAnimtation(StateAnim::Attack, AnimOverrideName::StompLeft);
  } else {
    // With the right arm broken but a leg left, neither branch applies and the slot keeps the clip
    // it has.
    if (m_isBothLegsBroken)
      SetAnimtation(StateAnim::Attack, AnimOverrideName::CrawlMove);
    else if (!m_isBrokenRightArm)
      SetAnimtation(StateAnim::Attack, AnimOverrideName::Break);
  }
}

// Falls back to the built-in names, so it may be called before StartUp has set the table.
const DataBrokenAnim& BaseEnemy::BrokenAnimTable() const {
  return dataBrokenAnim ? *dataBrokenAnim : FallbackBrokenAnim();
}

// Goes from the enum to a name in the table, and from the name to a clip in clipSet. A name
// without a clip leaves the slot as it was, so the monster still animates.
void BaseEnemy::SetAnimtation(StateAnim slot, AnimOverrideName clip) {
  if (!animatorOverrideController) return;  // reported at start
  const std::string& name = BrokenAnimTable().Get(clip);
  std::shared_ptr<const eng::AnimationClip> c;
  if (clipSet)
    if (auto it = clipSet->find(name); it != clipSet->end()) c = it->second;
  if (!c) {
    WarnOnce(kNoClip, eng::Str("no clip '", name, "' for slot ", SlotName(slot), "; the slot keeps its clip"));
    return;
  }
  animatorOverrideController->Set(SlotName(slot), c);
}

// Null when StartUp made no override controller.
std::shared_ptr<const eng::AnimationClip> BaseEnemy::SlotClip(StateAnim slot) const {
  return animatorOverrideController ? animatorOverrideController->Get(SlotName(slot)) : nullptr;
}

void BaseEnemy::SetVisiable() {
  // Each renderer gets its own copies (a material shared with other
  // monsters must not change under them); one copy per distinct material.
  std::vector<std::pair<const eng::Material*, std::shared_ptr<eng::Material>>> copies;
  // The pairs map an original material to its copy across all renderers: if two of them share one
  // material, both end up with the same single copy.
  for (auto& ref : m_renderers) {
    eng::MeshRenderer* r = ref.get();
    if (!r) continue;
    std::vector<std::shared_ptr<eng::Material>> mats = r->materials;
    for (auto& m : mats) {
      // Empty slots stay in place, so the other materials keep their positions in the list.
      if (!m) continue;
      auto it = std::find_if(copies.begin(), copies.end(), [&](const auto& p) { return p.first == m.get(); });
      if (it == copies.end()) {
        auto copy = std::make_shared<eng::Material>(*m);
        copy->name = m->name + " (Instance)";
        copy->SetShader("Pallenor/Standard (XRay)");
        copy->SetVector(eng::props::XrayColor, glm::vec4(1.f, 0.f, 0.f, 1.f));
        copy->SetVector(eng::props::XrayInverseColor, glm::vec4(0.5754716f, 0.5754716f, 0.5754716f, 0.f));
        copy->SetFloat(eng::props::XRayIntensity, 3.f);
        FollowXrayLook(copy);
        copies.emplace_back(m.get(), copy);
        it = copies.end() - 1;
      }
      m = it->second;
    }
    r->SetMaterials(std::move(mats));
  }
}

// The ragdoll lets go first and then each body is made dynamic, including bodies the ragdoll may
// not handle.
void BaseEnemy::TurnOnRigid() {
  if (ragdollRig) ragdollRig->Release();
  for (auto& rb : EnemyRigidbodies)
    if (rb) rb->SetKinematic(false);
}

// ---------------------------------------------------------------- throwing

void BaseEnemy::IdleToAttak() {
  // First step of a throw: it only schedules the "Throw" trigger. The object leaves the hand
  // later, when the AttackToThrowing message arrives.
  if (!m_isThrowState) return;
  // The random wait spreads out monsters that get the message in the same frame.
  StartCoroutine(DelayedThrow(eng::Random::Range(0.5f, 2.f)));
}

eng::Routine BaseEnemy::DelayedThrow(float seconds) {
  co_await eng::WaitForSeconds(seconds);
  if (enemyAnimator) enemyAnimator->SetTrigger("Throw");
}

void BaseEnemy::AttackToThrowing() {
  m_isThrowState = false;
  ThrowingObject();
}

// Spawns the object at the hand bone and pushes it toward a random target. Each missing part is
// reported once and ends the throw before anything is spawned.
void BaseEnemy::ThrowingObject() {
  // The piece only marks the place; its parent is the animated bone. Once the right arm is severed
  // its list is empty, so the search fails and throwing ends.
  eng::GameObject* hand = FindPiece(rightArmPartList, "RightHand");
  eng::Transform* bone = hand ? hand->transform().parent() : nullptr;
  if (!bone) {
    WarnOnce(kNoHand, "no \"RightHand\" piece in rightArmPartList: it cannot throw");
    return;
  }
  if (!throwndObjectPrefab) {
    WarnOnce(kNoThrowTemplate, "no thrown-object template: it cannot throw");
    return;
  }
  if (throwTargetList.empty()) {
    WarnOnce(kNoThrowTargets, "no throw targets: it cannot throw");
    return;
  }
  eng::GameObject* obj = SimplePool::Spawn(throwndObjectPrefab.get(), bone->position(), bone->rotation());
  if (!obj) return;
  // The index needs an exclusive upper bound: with 3 targets it may be 0, 1 or 2.
  int i = eng::Random::Range(0, static_cast<int>(throwTargetList.size()));
  eng::GameObject* target = throwTargetList[static_cast<size_t>(i)].get();
  TraceState("throw");
  trace::Emit(trace::Kind::Throw, {{"monster", gameObject()->name},
                                   {"n", TraceNumber()},
                                   {"target", target ? std::string_view(target->name) : std::string_view()}});
  if (target) {
    glm::vec3 to = target->transform().position() - obj->transform().position();
    const float dist = glm::length(to);
    // A target right at the hand has no direction, so the monster's own forward stands in and the
    // division by zero is avoided.
    const glm::vec3 dir = dist > 1e-6f ? to / dist : transform()->forward();
    obj->transform().SetParent(nullptr);
    // The body must be dynamic before the pushes, since a kinematic one ignores forces.
    if (auto* rb = obj->GetComponent<eng::Rigidbody>()) {
      rb->SetKinematic(false);
      rb->AddTorque(glm::vec3(5.f, 0.f, 0.f), eng::ForceMode::VelocityChange);
      rb->AddForce(glm::vec3(0.f, throwUpValue, 0.f), eng::ForceMode::VelocityChange);
      // The speed grows with the distance: a target 12 units away gives 4 units per second, which
      // covers the gap in 3 s, while throwUpValue supplies the arc. VelocityChange leaves the
      // object's mass out of it.
      rb->AddForce(dir * dist / 3.f, eng::ForceMode::VelocityChange);
    }
    // Turn about the vertical only: a giant standing on the ground does not
    // tilt toward a target below its hand.
    glm::vec3 flat(dir.x, 0.f, dir.z);
    // A target straight above or below gives no heading, and the monster keeps its rotation.
    if (glm::dot(flat, flat) > 1e-8f) transform()->SetRotation(eng::LookRotation(glm::normalize(flat)));
  }
  StartCoroutine(ThrowCooldown());
}

eng::Routine BaseEnemy::ThrowCooldown() {
  co_await eng::WaitForSeconds(1.f);
  m_isThrowState = true;
  // The monster may have died during the wait, and "idle" must not follow "die" in the trace.
  if (!IsDieState) TraceState("idle");
}

// Forces a state from outside without waiting for the timers. The flag belonging to a state is
// cleared first, so FrameStep does not start the same action again. A value that matches no case
// does nothing.
void BaseEnemy::ChangeEnemyState(EnemyState state) {
  switch (state) {
    case EnemyState::Patrol:
      isPatrolState = false;
      Patroling();
      break;
    case EnemyState::Idle: m_isThrowState = true; break;
    case EnemyState::Throw:
      m_isThrowState = false;
      ThrowingObject();
      break;
    case EnemyState::Attack:
      m_isAttackState = false;
      Attacking();
      break;
    case EnemyState::Injured: Injured(); break;
    case EnemyState::Die: Die(); break;
  }
}

void BaseEnemy::CheckToPlayFootStepSound() {
  if (SoundManager* s = SoundManager::Instance()) s->PlayEnemyCollsionSound(SoundManager::SoundEnenmyType::Footstep);
}

// ---------------------------------------------------------------- hits

void BaseEnemy::Injured() {
  if (eng::NavMeshAgent* agent = enemyAgent.get()) agent->speed = 0.f;
  // The handle is kept so that Die can cancel the recovery; otherwise it would give a dead monster
  // its pin weight and speed back.
  recoveries_.push_back(StartCoroutine(Recover()));
}

eng::Routine BaseEnemy::Recover() {
  co_await eng::WaitForSeconds(timeRecuperation);
  IsTakeDamage = false;
  // Undoes the 0.7 that TakeDamage sets when parts can break.
  if (ragdollRig) ragdollRig->SetPinWeight(1.f);
  // An idle monster stands still, so it is not told to move.
  if (!m_isSelectIdleState && enemyAnimator) enemyAnimator->SetBool("isMove", true);
  if (eng::NavMeshAgent* agent = enemyAgent.get()) agent->speed = speed;
}

void BaseEnemy::ShowHealth() {
  if (EnemyHealthFill* fill = hpImg.get()) {
    // A second hit within 0.2 s would otherwise leave two tweens writing to the same bar.
    eng::Tween::Kill(fill);
    // Health can fall below zero, for example 30 - 100 = -70, and the bar must then show 0.
    const float to = std::clamp(HeathPoint / 100.f, 0.f, 1.f);
    eng::Tween::To(
        fill, [fill] { return fill->fillAmount(); }, [fill](float f) { fill->SetFillAmount(f); }, to, 0.2f);
  }
  if (hpBar) hpBar->SetActive(true);
}

// Stands for the direction of the shot. It uses the camera found in Awake, then the current main
// one, then plain +Z, so callers get a usable direction in each case.
glm::vec3 BaseEnemy::CameraForward() const {
  if (eng::Camera* cam = main ? main.get() : eng::Camera::main()) return cam->transform()->forward();
  return glm::vec3(0.f, 0.f, 1.f);
}

// Applies one hit. The result is one of three: death now, death held back for the last-shot view,
// or an injury that may cost a limb.
void BaseEnemy::TakeDamage(float damage, const std::string& colliderName) {
  if (IsDieState) return;
  // The bodies ride on the animation until the first hit: from here on they
  // are dynamic, so the pushes and spins below move them.
  if (ragdollRig) ragdollRig->Release();
  IsTakeDamage = true;
  // Health at zero while IsDieState is still false means the monster is frozen for the last-shot
  // view; further hits must not start that again.
  if (HeathPoint <= 0.f) return;  // the last shot's death is pending
  // Only hits below 100 are multiplied, as 100 is already a full health bar.
  if (colliderName == "Neck" && damage < 100.f) damage *= static_cast<float>(headShotDamageRatio);
  // At most 100 is taken: with a ratio of 3, a neck hit of 40 becomes 120 and counts as 100. The
  // trace reports the same capped number.
  HeathPoint -= std::min(damage, 100.f);
  trace::Emit(trace::Kind::Hit, {{"target", gameObject()->name},
                                 {"n", TraceNumber()},
                                 {"part", colliderName},
                                 {"damage", std::min(damage, 100.f)},
                                 {"headshot", colliderName == "Neck"},
                                 {"health", HeathPoint}});
  ShowHealth();
  if (HeathPoint <= 0.f) {
    // Kept because CheckToDie may run much later than this hit and needs to know whether it was
    // the neck.
    m_cacheName = colliderName;
    PlayState* gm = PlayState::Instance();
    if (gm && gm->CanStartLastShot()) {
      // Held back: the bullet, watched in slow motion, finishes it.
      for (auto& rb : EnemyRigidbodies)
        if (rb) rb->SetKinematic(true);
      if (ragdollRig) ragdollRig->resetTargets = false;
      if (enemyAnimator) enemyAnimator->SetEnabled(false);
      gm->StartLastShotView();
      return;
    }
    CheckToDie();
    return;
  }
  Injured();
  // The ratio is compared with health points, not a fraction: with a value of 50, a hit of 60 on a
  // fresh monster leaves 40 and lets parts break.
  if (isDetroyPart && HeathPoint < static_cast<float>(destroyHeathRatio)) {
    IsTakeEffectBullet = false;
    if (eng::Ragdoll* r = ragdollRig.get()) {
      r->SetPinPower(1.f);
      // A behaviour set on the monster takes precedence over the one the ragdoll brings.
      if (eng::RagdollHitBehaviour* h = ragdollHitBehaviour ? ragdollHitBehaviour.get() : r->hitBehaviour())
        h->pinWeightThreshold = 1.f;
      r->SetPinWeight(0.7f);
    }
    // All six lists are tried, but only one that holds a piece named like the hit collider reacts.
    CheckToDestroyBodyPart(leftArmPartList, colliderName, PartListName::LeftArm);
    CheckToDestroyBodyPart(rightArmPartList, colliderName, PartListName::RightArm);
    CheckToDestroyBodyPart(leftLegPartList, colliderName, PartListName::LeftLeg);
    CheckToDestroyBodyPart(rightLegPartList, colliderName, PartListName::RightLeg);
    CheckToDestroyBodyPart(headPart, colliderName, PartListName::Head);
    CheckToDestroyBodyPart(hipPart, colliderName, PartListName::Hips);
  }
}

// Handles one limb: push the bone, change the clips, then detach the pieces. The push comes first
// because DestroyBodyPart cuts the piece from the bone it is reached through.
void BaseEnemy::CheckToDestroyBodyPart(std::vector<eng::Ref<eng::GameObject>>& list, const std::string& name,
                                       PartListName kind) {
  eng::GameObject* piece = FindPiece(list, name);
  if (!piece) return;
  if (eng::Transform* bone = piece->transform().parent())
    if (auto* rb = bone->gameObject()->GetComponent<eng::Rigidbody>())
      rb->AddForce(CameraForward() * 200.f, eng::ForceMode::VelocityChange);
  SwitchBrokenAnim(kind);
  // A living monster keeps its head and hips; a hit there only makes it spin. CheckToDie can
  // detach them.
  if (kind != PartListName::Head && kind != PartListName::Hips) {
    trace::Emit(trace::Kind::PartSevered,
                {{"monster", gameObject()->name}, {"n", TraceNumber()}, {"part", PartName(kind)}, {"cause", "damage"}});
    DestroyBodyPart(list);
  }
}

// Records the lost part, puts the matching clip into the slots and spins the whole body; left and
// right turn in opposite directions.
void BaseEnemy::SwitchBrokenAnim(PartListName kind) {
  const eng::Transform* t = transform();
  glm::vec3 spin(0.f);
  switch (kind) {
    case PartListName::RightArm:
      m_isBrokenRightArm = true;
      // Without the right arm the monster only walks from point to point, as FrameStep tests this
      // flag first on arrival.
      isNoAttack = true;
      if (!m_isLockSetAnim) SetAnimtation(StateAnim::Run, AnimOverrideName::BrokenRightArm);
      spin = t->up() * 200.f;
      break;
    case PartListName::LeftArm:
      if (!m_isLockSetAnim) SetAnimtation(StateAnim::Run, AnimOverrideName::BrokenLeftArm);
      spin = -t->up() * 200.f;
      break;
    case PartListName::RightLeg:
    case PartListName::LeftLeg: {
      const bool right = kind == PartListName::RightLeg;
      // From the first lost leg on, losing an arm no longer changes the Run clip, or an arm clip
      // would replace the limp or the crawl.
      m_isLockSetAnim = true;
      // Counting works because DestroyBodyPart empties a leg's list, so the same leg is not found
      // and counted a second time.
      ++m_brokenLegAmount;
      if (m_brokenLegAmount == 1) {
        if (!right) m_isBrokenLeftLeg = true;
        SetAnimtation(StateAnim::Run, right ? AnimOverrideName::BrokenRightLeg : AnimOverrideName::BrokenLeftLeg);
      } else {
        // Second leg: Standup and Run both switch to crawling, and CheckAttackType reads the flag
        // for the Attack slot.
        m_isBothLegsBroken = true;
        TraceState("crawl");
        SetAnimtation(StateAnim::Standup, AnimOverrideName::CrawlUp);
        SetAnimtation(StateAnim::Run, AnimOverrideName::CrawlMove);
      }
      spin = (right ? -t->right() : t->right()) * 200.f;
      break;
    }
    default: spin = t->forward() * 300.f; break;
  }
  for (auto& rb : EnemyRigidbodies)
    if (rb) Spin(*rb, spin, eng::ForceMode::VelocityChange);
}

void BaseEnemy::DestroyBodyPart(std::vector<eng::Ref<eng::GameObject>>& list) {
  for (auto& piece : list)
    if (piece) SetUpPartToDestroy(piece.get());
  // The pieces are loose now. Emptying the list marks the limb as gone and makes a second call
  // harmless.
  list.clear();
}

// Turns one piece into a loose physics object: shown, given a collider and a body, cut from its
// bone, then thrown outward.
void BaseEnemy::SetUpPartToDestroy(eng::GameObject* piece) {
  piece->SetActive(true);
  auto* r = piece->GetComponent<eng::MeshRenderer>();
  if (!r) return;
  // One shared material fills all the slots: a renderer with 3 gets three references to it, and
  // one without any still gets a single entry.
  if (deathMaterial) {
    deathMaterial->SetShader("Pallenor/StandardBlockXRay");
    r->SetMaterials(
        std::vector<std::shared_ptr<eng::Material>>(std::max<size_t>(r->materials.size(), 1), deathMaterial));
  }
  // The box is fitted to the mesh: a side of 0.5 becomes 0.35, while a thin side of 0.02 would
  // become 0.014 and is raised to 0.05, so the box keeps some thickness.
  auto* box = piece->AddComponent<eng::BoxCollider>();
  if (auto* mf = piece->GetComponent<eng::MeshFilter>(); mf && mf->mesh) {
    const eng::Bounds& b = mf->mesh->bounds();
    // A little inside the mesh: the piece starts among its monster's bodies
    // and must not be shot out of them.
    box->SetSize(glm::max((b.max - b.min) * 0.7f, glm::vec3(0.05f)));
    box->SetCenter(b.center());
  }
  auto* rb = piece->GetComponent<eng::Rigidbody>();
  if (!rb) rb = piece->AddComponent<eng::Rigidbody>();
  // Read before the parent is cleared below, since the bone cannot be reached from the piece
  // afterwards.
  eng::Transform* bone = piece->transform().parent();
  if (bone)
    if (auto* c = bone->gameObject()->GetComponent<eng::Collider>()) c->SetEnabled(false);
  // Detached before the body turns dynamic, so the animated bone no longer carries it along.
  piece->transform().SetParent(nullptr);
  rb->SetKinematic(false);
  Spin(*rb, transform()->right() * 5000.f, eng::ForceMode::Impulse);
  // Without a centre object the blast starts at the monster's own position.
  const glm::vec3 centre = centerExplosion ? centerExplosion->transform().position() : transform()->position();
  rb->AddExplosionForce(30.f, centre, 1.5f, 2.f, eng::ForceMode::Impulse);
  // The model's unbroken part of the same name is hidden, otherwise the limb would be seen twice.
  if (eng::GameObject* intact = FindPiece(rootPartList, piece->name)) intact->SetActive(false);
  if (auto* part = piece->GetComponent<BodyPart>()) part->ActiveBreakingArmor();
}

// Spins the body for a hit on the first limb that still has pieces, in the order left arm, right
// arm, left leg, right leg. As limbs are severed their lists empty and the choice moves on.
void BaseEnemy::CheckToTorque(const std::string& name) {
  struct Choice {
    std::vector<eng::Ref<eng::GameObject>>* list;
    glm::vec3 spin;
  };
  const eng::Transform* t = transform();
  const Choice order[] = {{&leftArmPartList, -t->up() * 100.f},
                          {&rightArmPartList, t->up() * 100.f},
                          {&leftLegPartList, t->right() * 100.f}};
  const Choice* pick = nullptr;
  for (const Choice& c : order)
    if (!c.list->empty()) {
      pick = &c;
      break;
    }
  const Choice rightLeg{&rightLegPartList, -t->right() * 100.f};
  if (!pick) pick = &rightLeg;
  if (!FindPiece(*pick->list, name)) return;
  for (auto& rb : EnemyRigidbodies)
    if (rb) Spin(*rb, pick->spin, eng::ForceMode::VelocityChange);
}

// ---------------------------------------------------------------- death

void BaseEnemy::CheckToDie() {
  // The bullet of a held-back last shot and a killing hit may both arrive:
  // a monster dies once.
  if (IsDieState) return;
  // Whole-body death: all pieces fly off and the monster itself is hidden. The pieces have left
  // the hierarchy by then, so hiding it does not hide them.
  if (isDestroyBody) {
    trace::Emit(trace::Kind::PartSevered,
                {{"monster", gameObject()->name}, {"n", TraceNumber()}, {"part", "Body"}, {"cause", "death"}});
    DestroyBodyPart(leftArmPartList);
    DestroyBodyPart(rightArmPartList);
    DestroyBodyPart(leftLegPartList);
    DestroyBodyPart(rightLegPartList);
    DestroyBodyPart(headPart);
    DestroyBodyPart(hipPart);
    gameObject()->SetActive(false);
  } else {
    // The name saved by TakeDamage decides here: a killing neck shot takes the head off while the
    // rest stays as a ragdoll.
    if (m_cacheName == "Neck" && !headPart.empty()) {
      trace::Emit(trace::Kind::PartSevered,
                  {{"monster", gameObject()->name}, {"n", TraceNumber()}, {"part", "Head"}, {"cause", "death"}});
      DestroyBodyPart(headPart);
    }
    if (deathMaterial)
      for (auto& ref : m_renderers)
        if (eng::MeshRenderer* r = ref.get())
          r->SetMaterials(
              std::vector<std::shared_ptr<eng::Material>>(std::max<size_t>(r->materials.size(), 1), deathMaterial));
    // The bodies change layer, so what they collide with, and which layer-filtered queries find
    // them, follows the Water layer from now on.
    for (auto& rb : EnemyRigidbodies)
      if (rb) rb->gameObject()->SetLayer(eng::layers::Water);
  }
  Die();
}

void BaseEnemy::Die() {
  // ChangeEnemyState can reach this without CheckToDie, so it needs its own guard; without it the
  // enemy count would drop twice.
  if (IsDieState) return;
  // Pending recoveries are stopped before the speed is zeroed, or one could set it again.
  for (eng::RoutineHandle h : recoveries_) StopCoroutine(h);
  recoveries_.clear();
  if (SoundManager* s = SoundManager::Instance()) s->PlayEnemyCollsionSound(SoundManager::SoundEnenmyType::Die);
  if (hpBar) hpBar->SetActive(false);
  IsDieState = true;
  TraceState("die");
  if (ragdollRig) ragdollRig->SetDead();
  if (enemyAnimator) enemyAnimator->SetEnabled(false);
  if (eng::NavMeshAgent* agent = enemyAgent.get()) {
    agent->speed = 0.f;
    agent->SetEnabled(false);
  }
  LevelState* level = Level();
  if (level) {
    level->SetEnemiesLeft(level->EnemiesLeft() - 1);
    level->UpdateInfoUI(InfoType::KILL);
  }
  // CheckToDie may have hidden the monster already, and a coroutine is only started on an active
  // object.
  if (gameObject()->activeInHierarchy()) StartCoroutine(SwitchOffCenterExplosion());
  // Comes last, so the monster is fully shut down and the count shown before the level ends.
  if (level && level->EnemiesLeft() == 0) level->EndGame(LevelResult::Win);
}

// Waits the 5 s set in Awake before it switches off the object that marks the blast centre.
eng::Routine BaseEnemy::SwitchOffCenterExplosion() {
  co_await eng::WaitForSeconds(static_cast<float>(m_timeOffRb));
  if (centerExplosion) centerExplosion->SetActive(false);
}

}  // namespace game
