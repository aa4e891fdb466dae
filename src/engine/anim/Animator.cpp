/*
 * Plays a controller's layers of states as blended clips and writes the result to the bones.
 * Evaluate first lets Prepare rebuild whatever is out of date: the controller data, the bones,
 * then the clip bindings. Each layer then moves its time forward, starts at most one transition
 * and samples its clips into a Pose; WritePose stacks the layers and sets the transforms. Clip
 * events met on the way wait in pending_ and are sent only after that. Parameter setters and
 * CrossFade just store values for the next Evaluate to read.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// Bits of Pose::has, telling which values of a bone are set; a clip may key just one of them.
constexpr uint8_t kPos = 1, kRot = 2;
// Unwrapped times are folded back past this many passes to keep float precision.
constexpr float kFoldPasses = 4096.f;
// At most this many passes of one event are fired by a single long update.
constexpr int kMaxPassesPerUpdate = 16;

// Number of passes k >= 0 with lo <= k + e < hi (lo <= hi): an event at the
// end of a looping clip fires at each wrap, not at the start.
int PassesHalfOpen(float lo, float hi, float e) {
  // With lo 0.75, hi 1.25 and e 0.125, first and last are both 1: one pass, at 1.125. With e 1,
  // the range 0 to 0.25 gives last -1 and no pass, while 0.75 to 1.25 gives one.
  const float first = std::max(0.f, std::ceil(lo - e));
  const float last = std::ceil(hi - e) - 1.f;
  // The cap is applied while the count is still a float, so a huge count cannot overflow the cast
  // to int.
  return last < first ? 0 : static_cast<int>(std::min(last - first + 1.f, static_cast<float>(kMaxPassesPerUpdate)));
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view n) const {
  // A default info, as returned for a bad layer index, has no name and must match nothing, not
  // even an empty query.
  if (name.empty()) return false;
  if (n == name) return true;
  // Compares "Layer.State" piece by piece without building the joined string. For layer "Base" and
  // state "Walk", n must have 4 + 1 + 4 = 9 characters; testing that first keeps the index and the
  // substr calls in range.
  return n.size() == layerName.size() + 1 + name.size() && n.substr(0, layerName.size()) == layerName &&
         n[layerName.size()] == '.' && n.substr(layerName.size() + 1) == name;
}

void Animator::Pose::Resize(size_t n) {
  // Existing entries are kept, so a fade in progress survives growth. New bones get a zero
  // position, an identity rotation and no bits.
  pos.resize(n, glm::vec3(0.f));
  rot.resize(n, glm::quat(1.f, 0.f, 0.f, 0.f));
  has.resize(n, 0);
}

// Only the bits are reset. The values in pos and rot stay behind, so a reader has to test has
// first.
void Animator::Pose::Clear() { std::fill(has.begin(), has.end(), uint8_t{0}); }

Animator::Animator() = default;

// A copy gets its own override table: one monster's lost leg must not change
// the clips of every other monster made from the same template.
Animator::Animator(const Animator& o)
    : Component(o),
      controller_(o.controller_),
      overrides_(o.overrides_ ? std::make_shared<AnimatorOverrideController>(*o.overrides_) : nullptr),
      speed_(o.speed_) {}

Animator::~Animator() {
  // system_ is null if the animator is not registered or if the system was destroyed first.
  if (system_) system_->Remove(this);
}

void Animator::Fields(FieldVisitor& v) { v("speed", speed_); }

void Animator::OnEnable() {
  // With no current system nothing happens here; a system created later looks for enabled
  // animators itself.
  if (AnimationSystem* s = AnimationSystem::Current()) s->Add(this);
}

void Animator::OnDisable() {
  // Leaves the system it joined, which need not be the current one any more.
  if (system_) system_->Remove(this);
}

// ---------------------------------------------------------------- controller

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  overrides_.reset();
  controller_ = std::move(controller);
  // Marks the controller as not set up, so Prepare runs Setup and even passing the same controller
  // again restarts layers and parameters.
  setupRevision_ = 0;
  Prepare();
}

// Null brings back the controller's own clips at the next Prepare that has bones. A table for the
// controller already in use swaps only the clips, while layers, times and parameters carry on. A
// table for another controller restarts everything through Setup.
void Animator::SetOverrideController(std::shared_ptr<AnimatorOverrideController> table) {
  if (!table) {
    overrides_.reset();
    overrideRevision_ = 0;
    return;
  }
  const bool same = controller_ && controller_ == table->controller();
  overrides_ = std::move(table);
  overrideRevision_ = 0;
  if (!same) {
    controller_ = overrides_->controller();
    setupRevision_ = 0;
  }
  Prepare();
}

// Rebuilds the run-time state: parameters return to their defaults, layers to not started, and
// bindings are dropped. The bones are left unbound, so Prepare has to bind them and resolve the
// clips before anything can be sampled.
void Animator::Setup() {
  layers_.clear();
  params_.clear();
  warned_.clear();
  bindings_.clear();
  final_ = Pose{};
  bonesBound_ = false;
  if (!controller_) return;
  controller_->Resolve();
  // Read after Resolve, so later Prepare calls compare against the revision that Resolve leaves.
  setupRevision_ = controller_->revision();
  for (const AnimatorParameter& p : controller_->parameters()) {
    ParamValue v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    params_.push_back(v);
  }
  layers_.resize(static_cast<size_t>(controller_->layerCount()));
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& d = controller_->layer(static_cast<int>(li));
    LayerRun& l = layers_[li];
    // The base layer has full weight whatever its defaultWeight says.
    l.weight = li == 0 ? 1.f : std::clamp(d.defaultWeight, 0.f, 1.f);
    // The animator calls its own clones, not the behaviour objects held by the shared controller.
    // Null entries are dropped.
    l.stateBehaviours.resize(d.states.size());
    for (size_t si = 0; si < d.states.size(); ++si)
      for (const auto& b : d.states[si].behaviours)
        if (b) l.stateBehaviours[si].push_back(b->Clone());
    for (const auto& b : d.behaviours)
      if (b) l.layerBehaviours.push_back(b->Clone());
  }
  pending_.reserve(32);
  dispatching_.reserve(32);
  overrideRevision_ = 0;
}

// The order matters: controller data, then the skeleton, then the clips, whose tracks are looked
// up in that skeleton. Without bindBones the call stops after Setup until the bones have been
// bound; from then on it refreshes clips too.
void Animator::Prepare(bool bindBones) {
  if (!controller_) return;
  if (setupRevision_ != controller_->revision()) Setup();
  // Bones are looked up at the first update, so content may build the
  // hierarchy after giving the animator its controller.
  if (!bindBones && !bonesBound_) return;
  if (!bonesBound_ && gameObject()) {
    skeleton_.Reset(&gameObject()->transform());
    bonesBound_ = true;
    overrideRevision_ = 0;
  }
  if (!bonesBound_) return;
  // No table counts as revision 1, so a stored overrideRevision_ of 0 reads as out of date.
  const uint32_t orev = overrides_ ? overrides_->revision() : 1;
  bool clipsChanged = overrideRevision_ != orev;
  // An edited clip may have gained tracks, and trackBone would then no longer line up with them.
  for (const Binding& b : bindings_)
    if (b.clip && b.revision != b.clip->revision()) clipsChanged = true;
  if (clipsChanged) {
    overrideRevision_ = orev;
    ResolveClips();
  }
}

// Lists a clip before any state uses it, so BindingFor finds it ready when an override brings it
// in later. Setup and RebindBones drop the entry again.
void Animator::PrepareClip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  for (const Binding& b : bindings_)
    if (b.clip == clip) return;
  // Revision 0 is never a clip's: the next Prepare with bones binds it.
  bindings_.push_back(Binding{std::move(clip), 0, {}});
  if (bonesBound_) BindClip(bindings_.back());
}

// For use after the hierarchy has changed. Until Prepare(true) refills both, stateBinding still
// holds indices into the bindings_ just cleared, so the two steps belong together.
void Animator::RebindBones() {
  bonesBound_ = false;
  bindings_.clear();
  Prepare(true);
}

// Gives null for a state without a clip, and also while stateBinding is still empty because no
// bones are bound; Info then reports a length of 1 s.
const AnimationClip* Animator::ClipOf(const LayerRun& l, int state) const {
  if (state < 0 || state >= static_cast<int>(l.stateBinding.size())) return nullptr;
  const int b = l.stateBinding[static_cast<size_t>(state)];
  return b < 0 ? nullptr : bindings_[static_cast<size_t>(b)].clip.get();
}

// Rebinds edited clips, then maps each state to an index in bindings_, or -1 for no clip.
// GrowPoses comes last because the bone indices found while binding are used to index the poses.
void Animator::ResolveClips() {
  for (Binding& b : bindings_)
    if (b.clip && b.revision != b.clip->revision()) BindClip(b);
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& d = controller_->layer(static_cast<int>(li));
    LayerRun& l = layers_[li];
    l.stateBinding.assign(d.states.size(), -1);
    for (size_t si = 0; si < d.states.size(); ++si) {
      const int slot = d.states[si].slot;
      const std::shared_ptr<const AnimationClip>& clip =
          overrides_ ? overrides_->ClipAt(slot) : controller_->slots()[static_cast<size_t>(slot)].clip;
      l.stateBinding[si] = clip ? BindingFor(clip) : -1;
    }
  }
  GrowPoses();
}

// Clips are matched by pointer, so states and layers that share a clip share its binding. An index
// is returned because push_back may move the elements.
int Animator::BindingFor(const std::shared_ptr<const AnimationClip>& clip) {
  for (size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].clip == clip) return static_cast<int>(i);
  bindings_.push_back(Binding{clip, 0, {}});
  BindClip(bindings_.back());
  return static_cast<int>(bindings_.size() - 1);
}

// trackBone runs parallel to the clip's tracks. A missing bone therefore keeps its place as -1,
// which Sample skips, instead of shifting the tracks after it.
void Animator::BindClip(Binding& b) {
  b.revision = b.clip->revision();
  b.trackBone.clear();
  for (const AnimationClip::Track& t : b.clip->tracks()) {
    const int bone = skeleton_.Find(t.bonePath);
    if (bone < 0)
      Log::Error(Str("animation clip '", b.clip->name(), "': no bone '", t.bonePath, "' under '",
                     gameObject() ? gameObject()->name : std::string("?"), "'; track skipped"));
    b.trackBone.push_back(bone);
  }
}

void Animator::GrowPoses() {
  const size_t n = static_cast<size_t>(skeleton_.size());
  final_.Resize(n);
  for (size_t li = 0; li < layers_.size(); ++li) {
    LayerRun& l = layers_[li];
    l.out.Resize(n);
    l.a.Resize(n);
    l.b.Resize(n);
    l.frozen.Resize(n);
    const AnimatorLayer& d = controller_->layer(static_cast<int>(li));
    // An empty mask lets all bones through. Otherwise they start at 0 and the loop below raises
    // those under each listed bone to 1, so a mask in which no name resolves shuts every bone out.
    l.mask.assign(n, d.mask.empty() ? 1.f : 0.f);
    for (const std::string& m : d.mask) {
      Transform* mt = skeleton_.Resolve(m);
      if (!mt) {
        Log::Error(Str("animator layer '", d.name, "': no mask bone '", m, "' under '",
                       gameObject() ? gameObject()->name : std::string("?"), "'"));
        continue;
      }
      for (size_t i = 0; i < n; ++i)
        if (Transform* bt = skeleton_.bone(static_cast<int>(i)).transform.get())
          if (bt->IsChildOf(mt)) l.mask[i] = 1.f;
    }
  }
}

// ---------------------------------------------------------------- parameters

int Animator::ParamIndex(int hash, AnimatorParameterType type, const char* op, std::string_view name) const {
  // Gives an index into params_, or -1, on which setters do nothing and getters return false or 0.
  // The size is tested as well because a controller that gained parameters has no values for them
  // here until Setup runs again.
  const int i = controller_ ? controller_->FindParameter(hash) : -1;
  if (i >= 0 && static_cast<size_t>(i) < params_.size()) {
    const AnimatorParameterType have = controller_->parameters()[static_cast<size_t>(i)].type;
    if (have == type) return i;  // the per-frame path
  }
  // Misuse is reported once per parameter, not on every frame it repeats.
  if (std::find(warned_.begin(), warned_.end(), hash) != warned_.end()) return SameKindIndex(i, type);
  warned_.push_back(hash);
  auto who = [&] { return gameObject() ? gameObject()->name : std::string("?"); };
  auto what = [&] { return name.empty() ? Str("(hash ", hash, ")") : Str("'", name, "'"); };
  if (!controller_) {
    Log::Warning(Str("Animator '", who(), "': ", op, " ", what(), " without a controller"));
    return -1;
  }
  if (i < 0 || static_cast<size_t>(i) >= params_.size()) {
    Log::Warning(Str("Animator '", who(), "': ", op, ": parameter ", what(), " does not exist"));
    return -1;
  }
  // A related type is accepted without a warning.
  const int same = SameKindIndex(i, type);
  if (same < 0)
    Log::Warning(Str("Animator '", who(), "': ", op, ": parameter '",
                     controller_->parameters()[static_cast<size_t>(i)].name, "' has another type"));
  return same;
}

int Animator::SameKindIndex(int i, AnimatorParameterType type) const {
  if (i < 0 || static_cast<size_t>(i) >= params_.size()) return -1;
  const AnimatorParameterType have = controller_->parameters()[static_cast<size_t>(i)].type;
  // Bools and triggers share storage and may be set through either call;
  // ints and floats likewise.
  const bool boolish = (have == AnimatorParameterType::Bool || have == AnimatorParameterType::Trigger) &&
                       (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger);
  const bool numeric = (have == AnimatorParameterType::Int || have == AnimatorParameterType::Float) &&
                       (type == AnimatorParameterType::Int || type == AnimatorParameterType::Float);
  return boolish || numeric ? i : -1;
}

namespace {
constexpr auto kTrigger = AnimatorParameterType::Trigger;
constexpr auto kBool = AnimatorParameterType::Bool;
constexpr auto kInt = AnimatorParameterType::Int;
constexpr auto kFloat = AnimatorParameterType::Float;
}  // namespace

// The flag stays set until a transition that has it as a condition fires, ResetTrigger clears it
// or Setup runs, so it may wait many frames.
void Animator::SetTrigger(std::string_view n) {
  if (int i = ParamIndex(AnimatorHash(n), kTrigger, "SetTrigger", n); i >= 0) params_[size_t(i)].b = true;
}
void Animator::SetTrigger(int hash) {
  if (int i = ParamIndex(hash, kTrigger, "SetTrigger"); i >= 0) params_[size_t(i)].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  if (int i = ParamIndex(AnimatorHash(n), kTrigger, "ResetTrigger", n); i >= 0) params_[size_t(i)].b = false;
}
void Animator::ResetTrigger(int hash) {
  if (int i = ParamIndex(hash, kTrigger, "ResetTrigger"); i >= 0) params_[size_t(i)].b = false;
}
void Animator::SetBool(std::string_view n, bool v) {
  if (int i = ParamIndex(AnimatorHash(n), kBool, "SetBool", n); i >= 0) params_[size_t(i)].b = v;
}
void Animator::SetBool(int hash, bool v) {
  if (int i = ParamIndex(hash, kBool, "SetBool"); i >= 0) params_[size_t(i)].b = v;
}
bool Animator::GetBool(std::string_view n) const {
  const int i = ParamIndex(AnimatorHash(n), kBool, "GetBool", n);
  return i >= 0 && params_[size_t(i)].b;
}
bool Animator::GetBool(int hash) const {
  const int i = ParamIndex(hash, kBool, "GetBool");
  return i >= 0 && params_[size_t(i)].b;
}
void Animator::SetInteger(std::string_view n, int v) {
  if (int i = ParamIndex(AnimatorHash(n), kInt, "SetInteger", n); i >= 0) params_[size_t(i)] = {float(v), v, false};
}
void Animator::SetInteger(int hash, int v) {
  if (int i = ParamIndex(hash, kInt, "SetInteger"); i >= 0) params_[size_t(i)] = {float(v), v, false};
}
int Animator::GetInteger(std::string_view n) const {
  const int i = ParamIndex(AnimatorHash(n), kInt, "GetInteger", n);
  return i >= 0 ? params_[size_t(i)].i : 0;
}
int Animator::GetInteger(int hash) const {
  const int i = ParamIndex(hash, kInt, "GetInteger");
  return i >= 0 ? params_[size_t(i)].i : 0;
}
// Both number fields are written so the value can be read as either kind: after SetFloat with
// 2.75, f is 2.75 and i is 2, and GetInteger gives 2.
void Animator::SetFloat(std::string_view n, float v) {
  if (int i = ParamIndex(AnimatorHash(n), kFloat, "SetFloat", n); i >= 0) params_[size_t(i)] = {v, int(v), false};
}
void Animator::SetFloat(int hash, float v) {
  if (int i = ParamIndex(hash, kFloat, "SetFloat"); i >= 0) params_[size_t(i)] = {v, int(v), false};
}
float Animator::GetFloat(std::string_view n) const {
  const int i = ParamIndex(AnimatorHash(n), kFloat, "GetFloat", n);
  return i >= 0 ? params_[size_t(i)].f : 0.f;
}
float Animator::GetFloat(int hash) const {
  const int i = ParamIndex(hash, kFloat, "GetFloat");
  return i >= 0 ? params_[size_t(i)].f : 0.f;
}
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(AnimatorHash(name)) >= 0;
}

// ---------------------------------------------------------------- layers and states

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

int Animator::GetLayerIndex(std::string_view name) const { return controller_ ? controller_->FindLayer(name) : -1; }

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0.f;
  return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= layerCount()) {
    Log::Warning(Str("Animator '", gameObject() ? gameObject()->name : std::string("?"), "': no layer ", layer));
    return;
  }
  // Ignored without a warning, because WritePose takes the base layer at full strength.
  if (layer == 0) return;
  layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

// Takes the plain state name, without the layer prefix that IsName also accepts. The first match
// wins.
int Animator::FindState(int layer, std::string_view name) const {
  if (!controller_ || layer < 0 || layer >= controller_->layerCount()) return -1;
  const AnimatorLayer& d = controller_->layer(layer);
  for (size_t i = 0; i < d.states.size(); ++i)
    if (d.states[i].name == name) return static_cast<int>(i);
  return -1;
}

AnimatorStateInfo Animator::Info(int li, const Playing& p) const {
  AnimatorStateInfo info;
  if (p.state < 0 || !controller_) return info;
  const AnimatorLayer& d = controller_->layer(li);
  const AnimatorState& s = d.states[static_cast<size_t>(p.state)];
  info.nameHash = s.nameHash;
  info.fullPathHash = s.fullPathHash;
  info.name = s.name;
  info.layerName = d.name;
  // Not wrapped to one pass: 2.25 is a quarter of the way into the third pass of a looping clip.
  info.normalizedTime = p.nt;
  const AnimationClip* clip = ClipOf(layers_[static_cast<size_t>(li)], p.state);
  info.length = clip ? clip->length() : 1.f;
  info.loop = clip && clip->loop();
  info.speed = s.speed;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  const LayerRun& l = layers_[static_cast<size_t>(layer)];
  if (!l.started) {
    // Not updated yet: report the state it will start in.
    Playing p;
    p.state = controller_->layer(layer).defaultIndex;
    return Info(layer, p);
  }
  return Info(layer, l.cur);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  const LayerRun& l = layers_[static_cast<size_t>(layer)];
  return l.fading ? Info(layer, l.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].fading;
}

// A cut is a fade of zero seconds, which StartTransition completes at once.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  CrossFade(state, 0.f, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer, float normalizedTime) {
  // Runs Setup if the controller changed, so layers_ matches the controller that FindState
  // searches.
  Prepare();
  const int s = FindState(layer, state);
  if (s < 0) {
    Log::Warning(Str("Animator '", gameObject() ? gameObject()->name : std::string("?"), "': no state '", state,
                     "' in layer ", layer));
    return;
  }
  // One request is kept per layer, so a second call before the next Evaluate replaces the first.
  // Until then the state queries still report the old state.
  layers_[static_cast<size_t>(layer)].request = PlayRequest{s, std::max(0.f, normalizedTime), std::max(0.f, seconds)};
}

// ---------------------------------------------------------------- behaviours

void Animator::CallEnter(int li, const Playing& p) {
  LayerRun& l = layers_[static_cast<size_t>(li)];
  if (p.state < 0) return;
  const AnimatorStateInfo info = Info(li, p);
  for (auto& b : l.layerBehaviours) b->OnStateEnter(*this, info, li);
  for (auto& b : l.stateBehaviours[static_cast<size_t>(p.state)]) b->OnStateEnter(*this, info, li);
}

void Animator::CallUpdate(int li, const Playing& p) {
  LayerRun& l = layers_[static_cast<size_t>(li)];
  // enteredNow is cleared at the start of the next EvaluateLayer, so OnStateUpdate first comes one
  // evaluation after OnStateEnter.
  if (p.state < 0 || p.enteredNow) return;
  const AnimatorStateInfo info = Info(li, p);
  for (auto& b : l.layerBehaviours) b->OnStateUpdate(*this, info, li);
  for (auto& b : l.stateBehaviours[static_cast<size_t>(p.state)]) b->OnStateUpdate(*this, info, li);
}

void Animator::CallExit(int li, const Playing& p) {
  LayerRun& l = layers_[static_cast<size_t>(li)];
  if (p.state < 0) return;
  const AnimatorStateInfo info = Info(li, p);
  for (auto& b : l.layerBehaviours) b->OnStateExit(*this, info, li);
  for (auto& b : l.stateBehaviours[static_cast<size_t>(p.state)]) b->OnStateExit(*this, info, li);
}

// ---------------------------------------------------------------- update

void Animator::Evaluate(float deltaTime) {
  if (!controller_) return;
  // Has to come before the layers run: Advance and Sample index stateBinding and trackBone without
  // range checks.
  Prepare(true);
  if (!bonesBound_) return;
  const float step = deltaTime * speed_;
  for (int li = 0; li < layerCount(); ++li) EvaluateLayer(li, step);
  WritePose();

  // Events last: their handlers may change this animator (or destroy it).
  if (pending_.empty()) return;
  // Swapping leaves pending_ free for new events while this list is walked, and lets both vectors
  // keep their storage from frame to frame.
  dispatching_.swap(pending_);
  // Turns null if a handler destroys this animator. The loop then stops, and no member,
  // dispatching_ included, may be touched.
  Ref<Animator> self(this);
  GameObject* go = gameObject();
  for (size_t i = 0; i < dispatching_.size(); ++i) {
    const AnimationClip::Event& e = dispatching_[i].clip->events()[dispatching_[i].index];
    go->SendMessage(e.name, e.arg);
    if (!self) break;
  }
  if (self) dispatching_.clear();
}

void Animator::Advance(int li, Playing& p, float step, bool events) {
  LayerRun& l = layers_[static_cast<size_t>(li)];
  // Set even when the time stands still, so that ExitTimeReached sees no stretch of time crossed.
  p.prevNt = p.nt;
  if (p.state < 0 || step == 0.f) return;
  const AnimatorState& s = controller_->layer(li).states[static_cast<size_t>(p.state)];
  const int bi = l.stateBinding[static_cast<size_t>(p.state)];
  const AnimationClip* clip = bi < 0 ? nullptr : bindings_[static_cast<size_t>(bi)].clip.get();
  const float length = clip ? clip->length() : 1.f;
  const bool loop = clip && clip->loop();
  // One unit is one pass of the clip: a step of 0.5 s at state speed 2 on a 4 s clip adds 0.25. A
  // state without a clip counts as 1 s long.
  p.nt += step * s.speed / length;
  if (p.nt > kFoldPasses) p.nt = loop ? p.nt - std::floor(p.nt) + 1.f : kFoldPasses;
  // Played backwards, a one-shot clip stops at its start, while a looping one goes negative and is
  // wrapped by Sample.
  if (p.nt < 0.f && !loop) p.nt = 0.f;
  if (!events || !clip || clip->events().empty()) return;
  const float lo = std::min(p.prevNt, p.nt), hi = std::max(p.prevNt, p.nt);
  const auto& evs = clip->events();
  for (size_t i = 0; i < evs.size(); ++i) {
    // An event placed beyond an explicit clip length counts as being at the end.
    const float e = std::min(evs[i].time / length, 1.f);
    int n;
    // The range takes in its start but not its end, so an event exactly at hi fires in the next
    // update and not in both. The last case turns this round: a one-shot clip fires its end event
    // as soon as it reaches 1.
    if (loop)
      n = PassesHalfOpen(lo, hi, e);
    else if (e < 1.f)
      n = lo <= e && e < hi ? 1 : 0;
    else
      n = lo < 1.f && 1.f <= hi ? 1 : 0;  // an event at the very end of a one-shot clip
    for (int k = 0; k < n; ++k) pending_.push_back(PendingEvent{bindings_[static_cast<size_t>(bi)].clip, i});
  }
}

// A transition without conditions passes, which leaves only its exit time, if it has one, to hold
// it back.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParamValue& v = params_[static_cast<size_t>(c.parameterIndex)];
    const AnimatorParameterType type = controller_->parameters()[static_cast<size_t>(c.parameterIndex)].type;
    const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
      case ConditionMode::If:
        if (!v.b) return false;
        break;
      case ConditionMode::IfNot:
        if (v.b) return false;
        break;
      case ConditionMode::Greater:
        if (!(x > c.threshold)) return false;
        break;
      case ConditionMode::Less:
        if (!(x < c.threshold)) return false;
        break;
      // Equals and NotEqual compare whole numbers, and the threshold loses its fraction: 2.5 acts
      // as 2.
      case ConditionMode::Equals:
        if (v.i != static_cast<int>(c.threshold)) return false;
        break;
      case ConditionMode::NotEqual:
        if (v.i == static_cast<int>(c.threshold)) return false;
        break;
    }
  }
  return true;
}

bool Animator::ExitTimeReached(const LayerRun& l, const AnimatorTransition& t) const {
  const Playing& p = l.cur;
  const AnimationClip* clip = ClipOf(l, p.state);
  const bool loop = clip && clip->loop();
  if (loop && t.exitTime < 1.f) {
    if (p.nt <= p.prevNt) return false;
    // The fraction of the time crossed the exit time during this update.
    const float k = std::floor(p.nt - t.exitTime);
    return k + t.exitTime > p.prevNt && k + t.exitTime <= p.nt;
  }
  // Compares the whole time instead of a crossing, so a condition that comes true after the exit
  // time can still fire the transition.
  return p.nt >= t.exitTime;
}

// Any-state transitions are tried first and may interrupt a running fade; the state's own are
// tried only when no fade is running. The first to fire ends the search.
bool Animator::CheckTransitions(int li) {
  LayerRun& l = layers_[static_cast<size_t>(li)];
  const AnimatorLayer& d = controller_->layer(li);
  auto tryOne = [&](int ti) {
    const AnimatorTransition& t = d.transitions[static_cast<size_t>(ti)];
    if (t.anyState && !t.canTransitionToSelf) {
      // During a fade the state being entered counts as the playing one. Otherwise a condition
      // that stays true would restart the same fade on every update.
      const int playing = l.fading ? l.next.state : l.cur.state;
      if (t.toIndex == playing) return false;
    }
    if (!ConditionsHold(t)) return false;
    // Tested before any trigger is cleared, so a trigger set early stays set until the exit time
    // comes.
    if (t.hasExitTime && !ExitTimeReached(l, t)) return false;
    // Triggers are used up by the transition they fire.
    for (const AnimatorCondition& c : t.conditions)
      if (controller_->parameters()[static_cast<size_t>(c.parameterIndex)].type == AnimatorParameterType::Trigger)
        params_[static_cast<size_t>(c.parameterIndex)].b = false;
    StartTransition(li, t.toIndex, t.offset, t.duration, t.toExit);
    return true;
  };
  for (int ti : d.anyStateTransitions)
    if (tryOne(ti)) return true;
  if (l.fading || l.cur.state < 0) return false;
  for (int ti : d.states[static_cast<size_t>(l.cur.state)].transitions)
    if (tryOne(ti)) return true;
  return false;
}

void Animator::StartTransition(int li, int dest, float offset, float duration, bool toExit) {
  LayerRun& l = layers_[static_cast<size_t>(li)];
  if (toExit && l.cur.state >= 0) {
    for (auto& b : l.layerBehaviours) b->OnStateMachineExit(*this, li);
    for (auto& b : l.stateBehaviours[static_cast<size_t>(l.cur.state)]) b->OnStateMachineExit(*this, li);
  }
  if (l.fading) {
    // Interrupted: fade from the pose shown now; the old source is gone.
    l.frozen = l.out;
    CallExit(li, l.cur);
    // The state that was fading in becomes the source. It will still get its exit call from
    // CompleteFade, but the frozen pose is shown in its place.
    l.cur = l.next;
    l.frozenSource = true;
  }
  // Time and previous time both start at the offset, so events before it are not counted as
  // passed.
  l.next = Playing{dest, offset, offset, true};
  l.fading = true;
  l.fadeTime = 0.f;
  l.fadeLength = duration;
  // The source's exit call comes later, from CompleteFade; with no duration it follows right after
  // this enter call.
  CallEnter(li, l.next);
  if (duration <= 0.f) CompleteFade(li);
}

void Animator::CompleteFade(int li) {
  LayerRun& l = layers_[static_cast<size_t>(li)];
  // Copied because cur is overwritten before the exit call. A behaviour that asks for the current
  // state during that call already gets the new one.
  const Playing leaving = l.cur;
  l.cur = l.next;
  l.next = Playing{};
  l.fading = false;
  l.frozenSource = false;
  CallExit(li, leaving);
}

void Animator::EvaluateLayer(int li, float step) {
  LayerRun& l = layers_[static_cast<size_t>(li)];
  l.cur.enteredNow = false;
  l.next.enteredNow = false;
  // Even with a request waiting, the default state is entered first and then becomes the source of
  // the requested transition.
  if (!l.started) {
    l.started = true;
    l.cur = Playing{controller_->layer(li).defaultIndex, 0.f, 0.f, true};
    CallEnter(li, l.cur);
  }
  // A request replaces the normal step: time does not advance and no transitions are checked, so
  // the new state stands at exactly the time asked for.
  if (l.request.state >= 0) {
    const PlayRequest r = l.request;
    l.request = PlayRequest{};
    // A cut during a fade drops the old source here, so StartTransition has no need to freeze a
    // pose that would not be shown.
    if (l.fading && r.fade <= 0.f) {
      CallExit(li, l.cur);
      l.cur = l.next;
      l.fading = false;
      l.frozenSource = false;
    }
    StartTransition(li, r.state, r.nt, r.fade, false);
  } else {
    // Behind a frozen pose the current state keeps its clock running but sends no events.
    Advance(li, l.cur, step, !l.frozenSource);
    if (l.fading) {
      Advance(li, l.next, step, true);
      // The absolute value lets a fade finish while the animator plays backwards. The state's own
      // speed has no part in it, and an animator speed of 0 holds the fade as well.
      l.fadeTime += std::fabs(step);
      if (l.fadeTime >= l.fadeLength) CompleteFade(li);
    }
    // Comes after the advance, so exit times are tested against the time covered in this update.
    CheckTransitions(li);
  }
  CallUpdate(li, l.cur);
  if (l.fading) CallUpdate(li, l.next);

  // Pose of this layer.
  if (l.fading) {
    if (l.frozenSource)
      l.a = l.frozen;
    else
      Sample(l, l.cur, l.a);
    Sample(l, l.next, l.b);
    // At 0.25 s into a 1 s fade the target has a quarter of the weight. A fade started in this
    // update has weight 0, so the source is still shown in full.
    const float w = l.fadeLength > 0.f ? std::clamp(l.fadeTime / l.fadeLength, 0.f, 1.f) : 1.f;
    Blend(l.a, l.b, w, l.out);
  } else {
    Sample(l, l.cur, l.out);
  }
}

void Animator::Sample(const LayerRun& l, const Playing& p, Pose& out) const {
  out.Clear();
  if (p.state < 0) return;
  const int bi = l.stateBinding[static_cast<size_t>(p.state)];
  if (bi < 0) return;
  const Binding& b = bindings_[static_cast<size_t>(bi)];
  const AnimationClip& clip = *b.clip;
  const float length = clip.length();
  // A looping time keeps only its fraction: 2.25 gives 0.25, -0.25 gives 0.75, and exactly 1 gives
  // 0, the start. A one-shot clip holds its last pose after 1.
  const float u = clip.loop() ? p.nt - std::floor(p.nt) : std::clamp(p.nt, 0.f, 1.f);
  const float t = u * length;
  const auto& tracks = clip.tracks();
  for (size_t k = 0; k < tracks.size(); ++k) {
    const int bone = b.trackBone[k];
    if (bone < 0) continue;
    const size_t i = static_cast<size_t>(bone);
    // The bit is set only if the track has position keys, so a clip that just rotates a bone makes
    // no claim on where it sits.
    if (AnimationClip::Sample(tracks[k].position, t, out.pos[i])) out.has[i] |= kPos;
    if (AnimationClip::Sample(tracks[k].rotation, t, out.rot[i])) out.has[i] |= kRot;
  }
}

void Animator::Blend(const Pose& a, const Pose& b, float w, Pose& out) const {
  const size_t n = out.has.size();
  for (size_t i = 0; i < n; ++i) {
    // A value keyed on one side only is blended with the bone's rest value: if only a turns the
    // bone, w 0.5 gives a rotation halfway back to rest. A bone keyed on neither side stays out of
    // the result.
    const uint8_t has = a.has[i] | b.has[i];
    out.has[i] = has;
    if (!has) continue;
    const Skeleton::Bone& bone = skeleton_.bone(static_cast<int>(i));
    if (has & kPos) {
      const glm::vec3 pa = a.has[i] & kPos ? a.pos[i] : bone.restPosition;
      const glm::vec3 pb = b.has[i] & kPos ? b.pos[i] : bone.restPosition;
      out.pos[i] = glm::mix(pa, pb, w);
    }
    if (has & kRot) {
      const glm::quat ra = a.has[i] & kRot ? a.rot[i] : bone.restRotation;
      const glm::quat rb = b.has[i] & kRot ? b.rot[i] : bone.restRotation;
      out.rot[i] = glm::slerp(ra, rb, w);
    }
  }
}

void Animator::WritePose() {
  if (layers_.empty()) return;
  // The base layer is taken whole, without weight or mask.
  final_ = layers_[0].out;  // same size: no allocation
  const size_t n = final_.has.size();
  for (size_t li = 1; li < layers_.size(); ++li) {
    const LayerRun& l = layers_[li];
    if (l.weight <= 0.f) continue;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t has = l.out.has[i];
      // Each layer is laid over the result of those before it. Two upper layers at weight 0.5 that
      // key the same unmasked bone leave 0.25 of the base, 0.25 of the first and 0.5 of the
      // second.
      const float w = l.weight * l.mask[i];
      if (!has || w <= 0.f) continue;
      const Skeleton::Bone& bone = skeleton_.bone(static_cast<int>(i));
      if (has & kPos) {
        const glm::vec3 base = final_.has[i] & kPos ? final_.pos[i] : bone.restPosition;
        final_.pos[i] = glm::mix(base, l.out.pos[i], w);
      }
      if (has & kRot) {
        const glm::quat base = final_.has[i] & kRot ? final_.rot[i] : bone.restRotation;
        final_.rot[i] = glm::slerp(base, l.out.rot[i], w);
      }
      // Added after both mixes, which need to know whether a lower layer had already set the value
      // or the rest pose must stand in.
      final_.has[i] |= has;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    // A bone that no layer set is not written, so it keeps the local transform it has.
    if (!final_.has[i]) continue;
    Transform* t = skeleton_.bone(static_cast<int>(i)).transform.get();
    if (!t) continue;
    // Only values with their bit set are written, so a bone animated in rotation alone keeps its
    // local position.
    if ((final_.has[i] & kPos) && (final_.has[i] & kRot))
      t->SetLocalPositionAndRotation(final_.pos[i], final_.rot[i]);
    else if (final_.has[i] & kPos)
      t->SetLocalPosition(final_.pos[i]);
    else if (final_.has[i] & kRot)
      t->SetLocalRotation(final_.rot[i]);
  }
}

}  // namespace eng
