#pragma once
// Base of every monster: a large ragdoll character that walks a loop of
// target points on the navmesh, attacks or throws there, takes damage by body
// part, loses limbs, crawls and finally falls as a ragdoll. The kinds
// (EnemyKinds.h) change a few steps through the three virtual slots: the
// start-up step, the per-frame step and Die.
//
// Object layout of a monster template (MonsterTemplates.cpp builds them):
//   root            this component (a kind), Animator, NavMeshAgent
//     Armature/...  animated bones; the visible pieces (rootPartList) hang
//                   under them and make up `modelEnemy`
//     Puppet        `puppetObj`: Ragdoll + RagdollHitBehaviour; one body per
//                   main bone on layer 14, named like the bone, kinematic on
//                   the animation until the first hit; each severable
//                   piece is an inactive child of its body, named alike
//     HeathBar      `hpBar` with the fill `hpImg`
//     CenterExplosion
// Animation events reach OnMessage (the animator sits on the root).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/Enums.h"
#include "game/core/HitTargets.h"
#include "game/data/DataBrokenAnim.h"

namespace eng {
class Animator;
class AnimatorOverrideController;
class NavMeshAgent;
class Ragdoll;
class RagdollHitBehaviour;
class Rigidbody;
class Collider;
class MeshRenderer;
class Material;
class Camera;
}  // namespace eng

namespace game {

class EnemyHealthFill;

// Every clip a monster kind may put into a slot, by clip name (the names the
// replacement tables hold). Shared read-only by a template and its copies.
using MonsterClipSet = std::map<std::string, std::shared_ptr<const eng::AnimationClip>, std::less<>>;

class BaseEnemy : public eng::Component, public EnemyHitTarget {
  ENG_COMPONENT(BaseEnemy)
 public:
  // ---- Template references ----
  eng::Ref<eng::Animator> enemyAnimator;
  eng::Ref<eng::NavMeshAgent> enemyAgent;  // may be absent: the monster never walks
  eng::Ref<EnemyHealthFill> hpImg;
  eng::Ref<eng::GameObject> hpBar;  // shown after the first hit
  eng::Ref<eng::GameObject> puppetObj;
  eng::Ref<eng::GameObject> centerExplosion;  // severed parts fly from here; bombs drop from here
  eng::Ref<eng::GameObject> throwndObjectPrefab;
  eng::Ref<eng::GameObject> modelEnemy;
  std::shared_ptr<eng::Material> deathMaterial;
  eng::Ref<eng::RagdollHitBehaviour> ragdollHitBehaviour;
  eng::Ref<eng::Ragdoll> ragdollRig;
  std::shared_ptr<const MonsterClipSet> clipSet;  // clips the replacement table names

  // ---- Set up by the level ----
  AttackAnimType attackType = AttackAnimType::KillAttack;
  std::vector<eng::Ref<eng::Transform>> targetList;
  std::vector<eng::Ref<eng::GameObject>> throwTargetList;
  // The choices as a level file may name them; applied at start only when the
  // file names them and the level generator has not called the set-up
  // operations. A file that leaves them out keeps the flags it writes.
  StateSelection stateSelection = StateSelection::PATROL;
  DestroySelection destroySelection = DestroySelection::PART;
  eng::Ref<eng::Transform> destination;
  eng::Ref<eng::Transform> throwTarget;

  // ---- Body parts (severable pieces, named like the colliders shots strike)
  // ----
  std::vector<eng::Ref<eng::GameObject>> rootPartList;  // intact model pieces, same names
  std::vector<eng::Ref<eng::GameObject>> leftArmPartList, rightArmPartList, leftLegPartList, rightLegPartList;
  std::vector<eng::Ref<eng::GameObject>> headPart, hipPart;

  // ---- Behaviour flags ----
  bool isIdleState = false;    // thrower
  bool isNoAttack = false;     // never attack at a target (also once the right arm is lost)
  bool isPatrolState = false;  // start patrolling on the next frame
  bool isDestroyBody = false;  // blown apart on death
  bool isDetroyPart = false;   // limbs can be severed

  // ---- Tuning ----
  float timeRecuperation = 1.f;   // seconds of game time a hit monster stands, >= 0
  int destroyHeathRatio = 50;     // health below which limbs can be severed, 0..100
  float throwOffsetValue = 50.f;  // kept for the designers; not read
  float throwUpValue = 30.f;      // upward velocity change of a thrown object, m/s
  float speed = 3.f;              // walking speed, m/s
  int headShotDamageRatio = 4;    // damage multiplier of a neck hit, >= 1

  // ---- State ----
  float HeathPoint = 100.f;
  bool IsDieState = false;
  bool IsTakeDamage = false;
  bool IsTakeEffectBullet = true;
  std::vector<eng::Ref<eng::Rigidbody>> EnemyRigidbodies;
  std::shared_ptr<eng::AnimatorOverrideController> animatorOverrideController;
  std::vector<eng::Ref<eng::MeshRenderer>> m_renderers;
  eng::Ref<eng::Collider> checkDieCollider;
  const DataBrokenAnim* dataBrokenAnim = nullptr;
  std::string m_cacheName;

  BaseEnemy() = default;
  BaseEnemy(const BaseEnemy&) = default;

  // ---- Set-up (the level generator, before the first frame) ----
  virtual void SelectState(StateSelection s);
  virtual void SelectDestroy(DestroySelection d);
  virtual void SetUpDestination(eng::Transform* t);
  virtual void SetUpThrowTarget(eng::Transform* t);

  // ---- Behaviour ----
  void Patroling();
  void Attacking();
  void Injured();
  void ThrowingObject();
  void ChangeTargetPosition();
  void FaceTarget();
  void CheckAttackType();
  void SetAnimtation(StateAnim slot, AnimOverrideName clip);
  void SetVisiable();
  void TurnOnRigid() override;
  // Animation events.
  void ChangeEnemyState(EnemyState state);
  void IdleToAttak();
  void AttackToThrowing();
  void CheckToPlayFootStepSound();

  // ---- Damage ----
  void TakeDamage(float damage, const std::string& colliderName) override;
  void SetDestroyBody() override { isDestroyBody = true; }
  void CheckToDie() override;
  virtual void Die();
  void CheckToDestroyBodyPart(std::vector<eng::Ref<eng::GameObject>>& list, const std::string& name, PartListName kind);
  void SwitchBrokenAnim(PartListName kind);
  void DestroyBodyPart(std::vector<eng::Ref<eng::GameObject>>& list);
  void SetUpPartToDestroy(eng::GameObject* piece);
  void CheckToTorque(const std::string& name) override;
  float HitHealth() const override { return HeathPoint; }
  bool HitIsDead() const override { return IsDieState; }
  bool HitTakesBulletEffect() const override { return IsTakeEffectBullet; }
  glm::vec3 HitPosition() const override { return transform()->position(); }

  // ---- Inspection ----
  int targetIndex() const { return m_targetIndex; }
  int brokenLegAmount() const { return m_brokenLegAmount; }
  bool isBrokenRightArm() const { return m_isBrokenRightArm; }
  bool isBrokenLeftLeg() const { return m_isBrokenLeftLeg; }
  bool isBothLegsBroken() const { return m_isBothLegsBroken; }
  bool isAttackState() const { return m_isAttackState; }
  bool isThrowState() const { return m_isThrowState; }
  // The clip a state slot plays now ("Run", "Attack", ...), or null.
  std::shared_ptr<const eng::AnimationClip> SlotClip(StateAnim slot) const;
  // The replacement table in use (the kind's own or the shared one).
  const DataBrokenAnim& BrokenAnimTable() const;

  // ---- Lifecycle ----
  void Awake() override;
  void Start() override;
  void Update() override;
  bool OnMessage(std::string_view message, const eng::MessageArg& arg) override;
  void Fields(eng::FieldVisitor& v) override;

 protected:
  bool m_poolsReady = false;
  // The virtual slots the kinds override; each override runs the base first.
  virtual void StartUp();
  virtual void FrameStep();
  // Fills the pools of what this monster throws or drops when play starts
  // (the lobby empties every pool), so its first throw copies nothing.
  virtual void PrewarmPools();
  static void PrewarmThrowable(eng::GameObject* tmpl);
  // Once per problem and monster: bad templates are reported, not repeated.
  void WarnOnce(int key, const std::string& text);

  bool m_isAttackState = true;
  bool m_isThrowState = false;
  bool m_isBrokenRightArm = false;
  bool m_isBrokenLeftLeg = false;
  bool m_isBothLegsBroken = false;
  bool m_isSelectIdleState = false;
  bool m_isLockSetAnim = false;
  int m_targetIndex = -1;
  int m_brokenLegAmount = 0;
  int m_timeOffRb = 5;
  eng::Ref<eng::Camera> main;

 protected:
  int TraceNumber() const;  // 1-based place in the level's monster list (0: none)

 private:
  eng::Routine AttackTimer();
  eng::Routine PatrolAttackTimer();
  eng::Routine Recover();
  eng::Routine DelayedThrow(float seconds);
  eng::Routine ThrowCooldown();
  eng::Routine SwitchOffCenterExplosion();
  void ApplyLevelSetUp();
  void TraceState(std::string_view state);  // a state change for the trace
  bool IsLevelStarted() const;
  void ShowHealth();
  glm::vec3 CameraForward() const;

  bool setUpApplied_ = false;
  bool stateChosen_ = false;      // a level file named stateSelection
  bool destroyChosen_ = false;    // a level file named destroySelection
  std::string_view tracedState_;  // the last state the trace was told
  std::vector<eng::RoutineHandle> recoveries_;
  unsigned warned_ = 0;  // bits of WarnOnce keys already reported
};

}  // namespace game
