#pragma once
// The description of how a character animates, shared by every animator that
// uses it: parameters, layers, states and transitions. Built once in code:
//
//   auto c = std::make_shared<eng::AnimatorController>("Monster");
//   c->AddTrigger("Attack");
//   c->AddBool("isMove");
//   c->AddState("Idle", idleClip);          // clip slot "Idle" = idleClip's name
//   c->AddState("Run", runClip);
//   c->AddTransition("Idle", "Run").If("isMove").Duration(0.2f);
//   c->AddAnyStateTransition("Attack").If("Attack");
//   c->AddTransition("Attack", "Idle").ExitTime(1.f);
//
// Each state plays the clip of a named slot; an override table
// (AnimatorOverrideController) can replace a slot's clip per character.
// Names are resolved when an animator binds the controller; an unknown
// parameter or state in a transition is logged and the transition is dropped.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/StateMachineBehaviour.h"

namespace eng {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int hash;
  AnimatorParameterType type;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode;
  float threshold = 0.f;
  int parameterIndex = -1;  // resolved
};

class AnimatorTransition {
 public:
  // Conditions, all of which must hold. If/IfNot take a bool or trigger.
  AnimatorTransition& If(std::string parameter);
  AnimatorTransition& IfNot(std::string parameter);
  AnimatorTransition& Greater(std::string parameter, float value);
  AnimatorTransition& Less(std::string parameter, float value);
  AnimatorTransition& Equals(std::string parameter, int value);
  AnimatorTransition& NotEqual(std::string parameter, int value);
  // The source's normalized time the transition waits for (1 = one pass of
  // the clip). On a looping source with a value below 1 it may fire on every
  // pass when the time's fraction crosses it; otherwise once the time is past.
  AnimatorTransition& ExitTime(float normalizedTime);
  // Cross-fade length in seconds of animator time (0 = cut).
  AnimatorTransition& Duration(float seconds);
  // Normalized time the destination starts at.
  AnimatorTransition& Offset(float normalizedTime);
  // Any-state transitions only: may restart the state that already plays.
  AnimatorTransition& CanTransitionToSelf(bool on);

  // Description (read by the animator).
  std::string from;  // empty for any-state transitions
  std::string to;    // empty for exit transitions
  bool anyState = false;
  bool toExit = false;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.f;
  float duration = 0.25f;
  float offset = 0.f;
  bool canTransitionToSelf = false;
  int fromIndex = -1, toIndex = -1;  // resolved
  bool valid = false;                // resolved

 private:
  friend class AnimatorController;
  AnimatorTransition& Changed();
  AnimatorTransition& AddCondition(std::string parameter, ConditionMode mode, float threshold);
  class AnimatorController* owner_ = nullptr;
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  int fullPathHash = 0;  // "Layer.State"
  int slot = -1;         // clip slot index
  float speed = 1.f;
  std::vector<std::shared_ptr<const StateMachineBehaviour>> behaviours;
  std::vector<int> transitions;  // indices into the layer's transitions, in order
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1.f;
  // Bones (paths or names) this layer drives, each with its descendants;
  // empty: every bone.
  std::vector<std::string> mask;
  // Deques: references handed out by the builder calls stay valid.
  std::deque<AnimatorState> states;
  std::deque<AnimatorTransition> transitions;  // declaration order
  std::vector<int> anyStateTransitions;        // resolved, in order
  std::string defaultState;                    // empty: the first state
  int defaultIndex = -1;                       // resolved
  std::vector<std::shared_ptr<const StateMachineBehaviour>> behaviours;
};

struct AnimatorClipSlot {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Controller");

  const std::string& name() const { return name_; }

  // ---- Parameters ----
  void AddFloat(std::string name, float value = 0.f);
  void AddInt(std::string name, int value = 0);
  void AddBool(std::string name, bool value = false);
  void AddTrigger(std::string name);
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  int FindParameter(int hash) const;

  // ---- Layers ---- (layer 0, "Base Layer", always exists)
  int AddLayer(std::string name, float defaultWeight = 0.f, std::vector<std::string> mask = {});
  int layerCount() const { return static_cast<int>(layers_.size()); }
  const AnimatorLayer& layer(int i) const { return layers_[static_cast<size_t>(i)]; }
  int FindLayer(std::string_view name) const;

  // ---- States ----
  // A state playing `clip` through the slot named after the clip.
  AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.f,
                          int layer = 0);
  // A state playing the slot `slot`, whose clip may be set later by
  // SetSlotClip or an override table (an empty slot leaves bones alone).
  AnimatorState& AddSlotState(std::string name, std::string slot, float speed = 1.f, int layer = 0);
  void SetDefaultState(std::string name, int layer = 0);
  void AddStateBehaviour(std::string_view state, std::shared_ptr<const StateMachineBehaviour> b, int layer = 0);
  void AddLayerBehaviour(std::shared_ptr<const StateMachineBehaviour> b, int layer = 0);

  // ---- Transitions ---- (checked in the order added; any-state first)
  AnimatorTransition& AddTransition(std::string from, std::string to, int layer = 0);
  AnimatorTransition& AddAnyStateTransition(std::string to, int layer = 0);
  // Leaves the layer's state machine (it restarts at its default state).
  AnimatorTransition& AddExitTransition(std::string from, int layer = 0);

  // ---- Clip slots ----
  int FindSlot(std::string_view name) const;
  void SetSlotClip(std::string_view slot, std::shared_ptr<const AnimationClip> clip);
  const std::vector<AnimatorClipSlot>& slots() const { return slots_; }

  // Resolves names (logging what does not resolve) when anything changed
  // since the last call; animators call it as they bind.
  void Resolve() const;
  uint32_t revision() const { return revision_; }
  void MarkChanged() { ++revision_; }

 private:
  int SlotFor(std::string_view name);
  AnimatorLayer& LayerAt(int layer);

  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  mutable std::vector<AnimatorLayer> layers_;  // resolution fills the indices
  std::vector<AnimatorClipSlot> slots_;
  uint32_t revision_ = 1;
  mutable uint32_t resolved_ = 0;
};

// Name hash used for parameters and states (stable, 32-bit FNV-1a).
int AnimatorHash(std::string_view name);

}  // namespace eng
