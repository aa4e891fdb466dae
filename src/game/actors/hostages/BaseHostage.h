#pragma once
// A hostage: a small person on the map that stands, runs to a hideout or
// waits on a roof, shows its mood in an emoji above its head and dies when a
// living monster touches it, when a thrown object's blast catches it or when
// the roof under it is gone. Every death lowers the level's HostageAmount;
// the level is lost when it reaches 0 or the level's HostageDeathLimit.
//
// Frame order (Update): face the emoji to the camera, test the mood, greet
// the level once it has started, then run the first state that applies:
// hide, blast, roof test, or stand once the walk has ended.
//
// The template carries the parts (see HostageTemplates): a kinematic body
// with a trigger capsule (`hostageCol`) on the hostage's own object for
// contacts, and a ragdoll whose bodies are kinematic while it animates.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/core/Enums.h"

namespace eng {
class Animator;
class Camera;
class Collider;
class Material;
class MeshRenderer;
class NavMeshAgent;
class ParticleSystem;
class Rigidbody;
}  // namespace eng

namespace game {

class LevelState;

class BaseHostage : public eng::Component {
  ENG_COMPONENT(BaseHostage)
 public:
  // Distance (metres) within which a monster ragdoll makes the hostage sad.
  static constexpr float kSadRadius = 26.f;

  // ---- Set-up (level, template) ----
  eng::Ref<eng::Transform> hideout;              // where a hiding hostage runs to
  eng::Ref<eng::NavMeshAgent> hostageAgent;      // walks the hostage on the navmesh
  eng::Ref<eng::Animator> hostageAnimator;       // triggers "Idle", "Hide"; int "idleIndex"
  eng::Ref<eng::Collider> hostageCol;            // contact volume while animated
  int targetLayer = 0;                           // layer mask; kept for the data, not read
  eng::Ref<eng::MeshRenderer> hostageRenderer;   // the body
  std::shared_ptr<eng::Material> deathMaterial;  // body material after death
  eng::Ref<eng::ParticleSystem> emojiFx;         // the mood emoji over the head
  bool isIdleState = false;                      // stand still (cleared once the idle pose is entered)
  bool isHideState = false;                      // run to `hideout` when the level starts (cleared on the way)
  bool isOnBuildingState = false;                // stands on a roof: dies when the roof is gone
  // The choice the level made (SelectState); HIDE in a level file also hides.
  HostageStateSelection stateSelection = HostageStateSelection::IDLE;
  // The level's destination (SetUpDestination); the same transform as
  // `hideout`.
  eng::Ref<eng::Transform> destination;

  // ---- State ----
  bool IsBoom = false;                                // set by a thrown object's blast: die thrown by it
  eng::RaycastHit hit;                                // the last rooftop ground test
  std::vector<eng::Ref<eng::Rigidbody>> rigidbodies;  // the ragdoll's bodies, taken at start
  bool isSadEmoji = false;                            // a monster ragdoll was within kSadRadius at the last icon switch
  std::shared_ptr<eng::Material> cacheMaterial;       // body material at start, back on revive
  eng::Ref<eng::Camera> cameraMain;

  bool isWelcomeState() const { return _isWelcomeState; }
  bool isDieState() const { return m_isDieState; }

  // ---- Orders from the level ----
  // HIDE: run to the destination when the level starts; IDLE: stand.
  virtual void SelectState(HostageStateSelection s);
  virtual void SetUpDestination(eng::Transform* t);
  // Brings a dead hostage back standing at height 0 (nothing when alive).
  virtual void Revive();

  // ---- Behaviour ----
  void ChangeHostageState(HostageState state);
  // animated: collider, animator and kinematic bodies on; else a ragdoll.
  void ToggleRagdoll(bool animated);
  void CheckToChangeEmoji();
  void ChangeEmoji(EmojiType type);
  eng::Routine DisplayIcon();

  void Fields(eng::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& collision) override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  void Die();
  void OnBuilding();
  // Kills the hostage if `other` is a living monster's body or a killer object.
  void Touch(eng::GameObject* other);
  void StartEmoji();
  static LevelState* Level();
  int TraceNumber() const;  // 1-based place in the level's hostage list

  bool _isWelcomeState = false;
  bool m_isDieState = false;
  // For the trace: the last state reported and why the hostage dies.
  HostageState tracedState_ = HostageState::Welcome;
  std::string_view deathCause_ = "stomp";
  eng::RoutineHandle emojiRoutine_;
  std::vector<eng::Collider*> overlap_;  // mood test buffer, reused every frame
};

}  // namespace game
