#pragma once
// Plays an AnimatorController on the bones under its object. Updated once per
// frame after Update by the AnimationSystem (or by calling Evaluate), in this
// order per layer: times advance, transitions are checked (any-state first,
// then the current state's, in declaration order), behaviours hear
// enter/update/exit, the layers' poses are blended by weight into the bones,
// then the clip events passed during the update call SendMessage on this
// object. Play and CrossFade take effect on the next update.
//
// Bones are looked up under the object at the first update (RebindBones looks
// again). A disabled animator keeps its state and parameters and resumes where
// it stopped when enabled again. A copy (template instance) keeps the
// controller and speed, gets its own copy of the override table, and starts
// fresh.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorOverrideController.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Component.h"

namespace eng {

class AnimationSystem;

struct AnimatorStateInfo {
  int nameHash = 0;
  int fullPathHash = 0;
  std::string_view name;  // empty when no state plays
  std::string_view layerName;
  float normalizedTime = 0.f;  // passes of the clip: 2.5 is halfway through the third
  float length = 0.f;          // seconds of one pass
  float speed = 1.f;
  bool loop = false;

  // "State" or "Layer.State".
  bool IsName(std::string_view stateName) const;
};

class Animator : public Component {
  ENG_COMPONENT(Animator)

 public:
  Animator();
  Animator(const Animator& o);
  ~Animator() override;
  void Fields(FieldVisitor& v) override;

  // ---- Controller ----
  // Restarts every layer at its default state, parameters at their defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  // Plays the table's controller with its clip replacements; keeps the
  // current state when the table wraps the controller already playing.
  void SetOverrideController(std::shared_ptr<AnimatorOverrideController> table);
  // Binds `clip` to the bones ahead of its first use (with the bones, when
  // they are not bound yet), so an override that switches to it during play
  // allocates nothing.
  void PrepareClip(std::shared_ptr<const AnimationClip> clip);
  const std::shared_ptr<AnimatorOverrideController>& overrideController() const { return overrides_; }

  // ---- Parameters (by name or AnimatorHash) ----
  // A name the controller does not have is logged and ignored (reads give 0).
  static int StringToHash(std::string_view name) { return AnimatorHash(name); }
  void SetTrigger(std::string_view name);
  void SetTrigger(int hash);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int hash);
  void SetBool(std::string_view name, bool v);
  void SetBool(int hash, bool v);
  bool GetBool(std::string_view name) const;
  bool GetBool(int hash) const;
  void SetInteger(std::string_view name, int v);
  void SetInteger(int hash, int v);
  int GetInteger(std::string_view name) const;
  int GetInteger(int hash) const;
  void SetFloat(std::string_view name, float v);
  void SetFloat(int hash, float v);
  float GetFloat(std::string_view name) const;
  float GetFloat(int hash) const;
  bool HasParameter(std::string_view name) const;

  // ---- Layers ----
  int layerCount() const;
  int GetLayerIndex(std::string_view name) const;
  // 0..1; layer 0 always plays at full weight whatever is set.
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // ---- States ----
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // The state being faded in (empty name when not in transition).
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0.f);
  void CrossFade(std::string_view state, float seconds, int layer = 0, float normalizedTime = 0.f);

  // Multiplies every state's speed; 0 freezes the animation.
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

  // This animator's copy of a behaviour of type T, or null.
  template <class T>
  T* GetBehaviour() const {
    for (const auto& l : layers_) {
      for (const auto& b : l.layerBehaviours)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
      for (const auto& list : l.stateBehaviours)
        for (const auto& b : list)
          if (auto* t = dynamic_cast<T*>(b.get())) return t;
    }
    return nullptr;
  }

  // ---- Update ----
  // One animator update of `deltaTime` seconds (scaled by speed()).
  void Evaluate(float deltaTime);
  // Finds the bones again (after the hierarchy under the object changed).
  void RebindBones();
  Skeleton& skeleton() { return skeleton_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    std::shared_ptr<const AnimationClip> clip;
    uint32_t revision = 0;
    std::vector<int> trackBone;  // per clip track, -1 when the bone is missing
  };
  struct Pose {
    std::vector<glm::vec3> pos;
    std::vector<glm::quat> rot;
    std::vector<uint8_t> has;  // bit 0 position, bit 1 rotation
    void Resize(size_t n);
    void Clear();
  };
  struct Playing {
    int state = -1;
    float nt = 0.f;      // normalized time, unwrapped
    float prevNt = 0.f;  // before this update's advance
    bool enteredNow = false;
  };
  struct PlayRequest {
    int state = -1;
    float nt = 0.f;
    float fade = 0.f;
  };
  struct LayerRun {
    Playing cur, next;
    bool started = false;
    bool fading = false;
    bool frozenSource = false;  // an interrupted fade: the source is a snapshot
    float fadeTime = 0.f, fadeLength = 0.f;
    float weight = 1.f;
    PlayRequest request;
    std::vector<int> stateBinding;  // per state
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> stateBehaviours;
    std::vector<std::unique_ptr<StateMachineBehaviour>> layerBehaviours;
    std::vector<float> mask;  // per bone
    Pose out, a, b, frozen;
  };
  struct PendingEvent {
    std::shared_ptr<const AnimationClip> clip;
    size_t index;
  };
  struct ParamValue {
    float f = 0.f;
    int i = 0;
    bool b = false;
  };

  void Setup();  // controller changed: layers, parameters, behaviours
  void Prepare(bool bindBones = false);
  void ResolveClips();  // override table or clips changed
  int BindingFor(const std::shared_ptr<const AnimationClip>& clip);
  void BindClip(Binding& b);
  void GrowPoses();
  const AnimationClip* ClipOf(const LayerRun& l, int state) const;
  // Index of the parameter, or -1 (logged) when missing or of another type.
  int ParamIndex(int hash, AnimatorParameterType type, const char* op, std::string_view name = {}) const;
  int SameKindIndex(int index, AnimatorParameterType type) const;
  int FindState(int layer, std::string_view name) const;

  void EvaluateLayer(int li, float step);
  void Advance(int li, Playing& p, float step, bool events);
  bool CheckTransitions(int li);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const LayerRun& l, const AnimatorTransition& t) const;
  void StartTransition(int li, int dest, float offset, float duration, bool toExit);
  void CompleteFade(int li);
  void CallEnter(int li, const Playing& p);
  void CallUpdate(int li, const Playing& p);
  void CallExit(int li, const Playing& p);
  AnimatorStateInfo Info(int li, const Playing& p) const;
  void Sample(const LayerRun& l, const Playing& p, Pose& out) const;
  void Blend(const Pose& a, const Pose& b, float w, Pose& out) const;
  void WritePose();

  std::shared_ptr<const AnimatorController> controller_;
  std::shared_ptr<AnimatorOverrideController> overrides_;
  float speed_ = 1.f;

  uint32_t setupRevision_ = 0;
  uint32_t overrideRevision_ = 0;
  bool bonesBound_ = false;
  Skeleton skeleton_;
  std::vector<Binding> bindings_;
  std::vector<ParamValue> params_;
  mutable std::vector<int> warned_;  // parameter hashes already reported
  std::vector<LayerRun> layers_;
  Pose final_;
  std::vector<PendingEvent> pending_, dispatching_;
  friend class AnimationSystem;
  AnimationSystem* system_ = nullptr;  // the system updating it, while enabled
};

}  // namespace eng
