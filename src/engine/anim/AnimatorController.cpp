/*
 * Builds the state graph that animators play and turns its names into indices. Builder calls
 * append parameters, layers, states, slots and transitions, mostly storing plain names, so a
 * transition may name a state or parameter added after it. Edits bump a revision counter, and
 * Resolve compares it with the revision it last handled to decide whether to do the name lookups
 * again. Resolve then sorts the usable transitions into per-state and any-state lists of indices,
 * so it has to run after the last edit and before those lists are read.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

namespace eng {

int AnimatorHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    // The cast keeps bytes above 127 from being sign-extended, which would flip the upper bits of
    // the hash on platforms where char is signed.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// ---------------------------------------------------------------- transitions

AnimatorTransition& AnimatorTransition::Changed() {
  // The owner is set by AddTransition; a transition made on its own has none and nothing to
  // notify. Bumping the revision is what makes the next Resolve look at the edited transition
  // again.
  if (owner_) owner_->MarkChanged();
  return *this;
}

AnimatorTransition& AnimatorTransition::AddCondition(std::string parameter, ConditionMode mode, float threshold) {
  // The index stays -1 until Resolve looks the parameter up by name.
  conditions.push_back(AnimatorCondition{std::move(parameter), mode, threshold, -1});
  return Changed();
}

AnimatorTransition& AnimatorTransition::If(std::string p) { return AddCondition(std::move(p), ConditionMode::If, 0); }
AnimatorTransition& AnimatorTransition::IfNot(std::string p) {
  return AddCondition(std::move(p), ConditionMode::IfNot, 0);
}
AnimatorTransition& AnimatorTransition::Greater(std::string p, float v) {
  return AddCondition(std::move(p), ConditionMode::Greater, v);
}
AnimatorTransition& AnimatorTransition::Less(std::string p, float v) {
  return AddCondition(std::move(p), ConditionMode::Less, v);
}
AnimatorTransition& AnimatorTransition::Equals(std::string p, int v) {
  // A condition has one float threshold for all modes, so the integer is converted here.
  return AddCondition(std::move(p), ConditionMode::Equals, static_cast<float>(v));
}
AnimatorTransition& AnimatorTransition::NotEqual(std::string p, int v) {
  return AddCondition(std::move(p), ConditionMode::NotEqual, static_cast<float>(v));
}
AnimatorTransition& AnimatorTransition::ExitTime(float t) {
  hasExitTime = true;
  // Negative times are clamped to 0, as in Duration and Offset below: Duration(-0.5) gives 0, a
  // cut.
  exitTime = t < 0.f ? 0.f : t;
  return Changed();
}
AnimatorTransition& AnimatorTransition::Duration(float s) {
  duration = s < 0.f ? 0.f : s;
  return Changed();
}
AnimatorTransition& AnimatorTransition::Offset(float t) {
  offset = t < 0.f ? 0.f : t;
  return Changed();
}
AnimatorTransition& AnimatorTransition::CanTransitionToSelf(bool on) {
  canTransitionToSelf = on;
  return Changed();
}

// ---------------------------------------------------------------- controller

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {
  // Creates layer 0, which LayerAt falls back to. No revision bump is needed, because the revision
  // starts at 1 and the resolved mark at 0, so the first Resolve does its work anyway.
  layers_.emplace_back();
  layers_.back().name = "Base Layer";
  layers_.back().defaultWeight = 1.f;
}

namespace {
AnimatorParameter MakeParameter(std::string name, AnimatorParameterType type) {
  AnimatorParameter p;
  // The hash has to be taken before the name is moved away.
  p.hash = AnimatorHash(name);
  p.name = std::move(name);
  p.type = type;
  return p;
}
}  // namespace

void AnimatorController::AddFloat(std::string name, float value) {
  parameters_.push_back(MakeParameter(std::move(name), AnimatorParameterType::Float));
  parameters_.back().defaultFloat = value;
  MarkChanged();
}
void AnimatorController::AddInt(std::string name, int value) {
  parameters_.push_back(MakeParameter(std::move(name), AnimatorParameterType::Int));
  parameters_.back().defaultInt = value;
  MarkChanged();
}
void AnimatorController::AddBool(std::string name, bool value) {
  parameters_.push_back(MakeParameter(std::move(name), AnimatorParameterType::Bool));
  parameters_.back().defaultBool = value;
  MarkChanged();
}
void AnimatorController::AddTrigger(std::string name) {
  parameters_.push_back(MakeParameter(std::move(name), AnimatorParameterType::Trigger));
  MarkChanged();
}

// Returns the first match, so when two parameters share a name the one added earlier is used.
int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::AddLayer(std::string name, float defaultWeight, std::vector<std::string> mask) {
  layers_.emplace_back();
  AnimatorLayer& l = layers_.back();
  l.name = std::move(name);
  l.defaultWeight = defaultWeight;
  l.mask = std::move(mask);
  MarkChanged();
  return static_cast<int>(layers_.size() - 1);
}

int AnimatorController::FindLayer(std::string_view name) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].name == name) return static_cast<int>(i);
  return -1;
}

AnimatorLayer& AnimatorController::LayerAt(int layer) {
  // A bad index is logged and redirected to layer 0, so builder calls still get a layer to write
  // to. With two layers, index 2 lands in the base layer.
  if (layer < 0 || layer >= layerCount()) {
    Log::Error(Str("animator controller '", name_, "': no layer ", layer, "; using the base layer"));
    layer = 0;
  }
  return layers_[static_cast<size_t>(layer)];
}

// Finds the slot or appends an empty one. States keep the returned index rather than a pointer,
// because appending can move the slots in memory. Slots are not removed here, so an index keeps
// its meaning.
int AnimatorController::SlotFor(std::string_view name) {
  int i = FindSlot(name);
  if (i >= 0) return i;
  slots_.push_back(AnimatorClipSlot{std::string(name), nullptr});
  return static_cast<int>(slots_.size() - 1);
}

int AnimatorController::FindSlot(std::string_view name) const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].name == name) return static_cast<int>(i);
  return -1;
}

void AnimatorController::SetSlotClip(std::string_view slot, std::shared_ptr<const AnimationClip> clip) {
  // Creates the slot if no state uses it yet, and replaces whatever clip it holds, unlike
  // AddState, which only fills an empty slot.
  slots_[static_cast<size_t>(SlotFor(slot))].clip = std::move(clip);
  MarkChanged();
}

AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed,
                                            int layer) {
  // Without a clip the slot takes the state's own name, so it can be filled later under that name.
  // The slot name is copied out before the state name is moved into the next call.
  std::string slot = clip ? clip->name() : name;
  AnimatorState& s = AddSlotState(std::move(name), slot, speed, layer);
  AnimatorClipSlot& cs = slots_[static_cast<size_t>(s.slot)];
  // The first clip put in a slot stays: two states whose clips have the same name share one slot,
  // and the second clip is not stored.
  if (!cs.clip) cs.clip = std::move(clip);
  return s;
}

AnimatorState& AnimatorController::AddSlotState(std::string name, std::string slot, float speed, int layer) {
  AnimatorLayer& l = LayerAt(layer);
  l.states.emplace_back();
  AnimatorState& s = l.states.back();
  s.nameHash = AnimatorHash(name);
  // The path joins layer and state with a dot, as in "Base Layer.Idle". Both hashes read the name
  // before it is moved below.
  s.fullPathHash = AnimatorHash(l.name + "." + name);
  s.name = std::move(name);
  s.slot = SlotFor(slot);
  s.speed = speed;
  MarkChanged();
  return s;
}

void AnimatorController::SetDefaultState(std::string name, int layer) {
  // Only the name is stored, so the state may be added later; Resolve looks it up.
  LayerAt(layer).defaultState = std::move(name);
  MarkChanged();
}

void AnimatorController::AddStateBehaviour(std::string_view state, std::shared_ptr<const StateMachineBehaviour> b,
                                           int layer) {
  AnimatorLayer& l = LayerAt(layer);
  // Unlike transitions, behaviours attach at once, so the state must already exist in that layer.
  // With duplicate names the first state gets it.
  for (AnimatorState& s : l.states)
    if (s.name == state) {
      s.behaviours.push_back(std::move(b));
      MarkChanged();
      return;
    }
  Log::Error(Str("animator controller '", name_, "': no state '", state, "' for a behaviour"));
}

void AnimatorController::AddLayerBehaviour(std::shared_ptr<const StateMachineBehaviour> b, int layer) {
  LayerAt(layer).behaviours.push_back(std::move(b));
  MarkChanged();
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to, int layer) {
  AnimatorLayer& l = LayerAt(layer);
  l.transitions.emplace_back();
  AnimatorTransition& t = l.transitions.back();
  t.from = std::move(from);
  t.to = std::move(to);
  // Lets the chained setters on the returned reference mark this controller as changed.
  t.owner_ = this;
  MarkChanged();
  return t;
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to, int layer) {
  // The empty source name is not looked up, since the flag set below makes Resolve skip that step.
  AnimatorTransition& t = AddTransition("", std::move(to), layer);
  t.anyState = true;
  return t;
}

AnimatorTransition& AnimatorController::AddExitTransition(std::string from, int layer) {
  AnimatorTransition& t = AddTransition(std::move(from), "", layer);
  // The flag sends the transition to the layer's default state, so the empty target name is not
  // looked up.
  t.toExit = true;
  return t;
}

void AnimatorController::Resolve() const {
  if (resolved_ == revision_) return;
  // Marked before the work, so names that fail are logged once per revision rather than on each
  // call.
  resolved_ = revision_;
  auto stateIndex = [](const AnimatorLayer& l, std::string_view n) {
    for (size_t i = 0; i < l.states.size(); ++i)
      if (l.states[i].name == n) return static_cast<int>(i);
    return -1;
  };
  for (AnimatorLayer& l : layers_) {
    // Settled before the transitions, because exit transitions copy this index as their target.
    // With states Idle and Run and default "Run" it is 1; with no default set it is 0, and in a
    // layer without states it is -1.
    l.defaultIndex = l.defaultState.empty() ? (l.states.empty() ? -1 : 0) : stateIndex(l, l.defaultState);
    if (l.defaultIndex < 0 && !l.defaultState.empty()) {
      Log::Error(Str("animator controller '", name_, "': default state '", l.defaultState, "' not found in layer '",
                     l.name, "'"));
      l.defaultIndex = l.states.empty() ? -1 : 0;
    }
    // The lists are rebuilt from nothing, or a second pass would append the same indices again.
    l.anyStateTransitions.clear();
    for (AnimatorState& s : l.states) s.transitions.clear();
    for (size_t ti = 0; ti < l.transitions.size(); ++ti) {
      AnimatorTransition& t = l.transitions[ti];
      t.valid = false;
      t.fromIndex = t.anyState ? -1 : stateIndex(l, t.from);
      t.toIndex = t.toExit ? l.defaultIndex : stateIndex(l, t.to);
      const std::string label =
          Str("animator controller '", name_, "': transition ", t.anyState ? std::string("Any State") : t.from, " -> ",
              t.toExit ? std::string("Exit") : t.to);
      if ((!t.anyState && t.fromIndex < 0) || t.toIndex < 0) {
        Log::Error(label + ": unknown state; transition dropped");
        continue;
      }
      bool ok = true;
      // Goes on after a failure so that each unknown parameter of the transition is reported in
      // one pass.
      for (AnimatorCondition& c : t.conditions) {
        c.parameterIndex = FindParameter(AnimatorHash(c.parameter));
        if (c.parameterIndex < 0) {
          Log::Error(label + ": unknown parameter '" + c.parameter + "'; transition dropped");
          ok = false;
        }
      }
      if (!ok) continue;
      // Without conditions a transition would fire at once and forever:
      // it waits for the end of the source instead.
      if (t.conditions.empty() && !t.hasExitTime) {
        t.hasExitTime = true;
        t.exitTime = 1.f;
      }
      // Lists hold positions in the layer's transitions, filled in declaration order. For Idle to
      // Run, any state to Attack, then Attack to Idle, the any-state list is {1}, Idle's is {0}
      // and Attack's is {2}. Dropped transitions keep their position, so the other indices do not
      // shift.
      t.valid = true;
      if (t.anyState)
        l.anyStateTransitions.push_back(static_cast<int>(ti));
      else
        l.states[static_cast<size_t>(t.fromIndex)].transitions.push_back(static_cast<int>(ti));
    }
  }
}

}  // namespace eng
