/*
 * Builds tweens and sequences as nodes held by the current TweenManager, and lets callers set them
 * up and control them through small handles. A factory packs the end value into a TweenValue, has
 * the manager create a node and gets back a handle; later calls look the node up again from that
 * handle, so a handle whose tween is gone finds nothing and the call does nothing. Getters and
 * setters are stored in the node here, while stepping them is left to the manager. A sequence is
 * itself a node whose items hold child indices or callbacks with start times, and it can only be
 * extended until it starts.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace eng {

using Prop = TweenManager::Prop;
using Kind = TweenManager::Kind;

namespace {

TweenManager* Manager() {
  TweenManager* m = TweenManager::Current();
  if (!m) {
    // Static, so the error is logged once per run of the program; later tweens made without a
    // manager quietly yield empty handles.
    static bool warned = false;
    if (!warned) Log::Error("Tween made without a TweenManager; it does nothing");
    warned = true;
  }
  return m;
}

// For values that use only v; q is filled with the identity rotation (glm takes w first).
TweenValue FromVec(const glm::vec4& v) { return TweenValue{v, glm::quat(1.f, 0.f, 0.f, 0.f)}; }

// Euler angles in -180..180, so a relative quaternion turns the short way.
glm::vec3 SignedEuler(const glm::quat& q) {
  glm::vec3 e = ToEulerDegrees(q);
  // For example, 333 becomes -27. The test is strict, so exactly 180 stays 180.
  for (int i = 0; i < 3; ++i)
    if (e[i] > 180.f) e[i] -= 360.f;
  return e;
}

}  // namespace

// ---------------------------------------------------------------- factories

// Friends of the manager reach its internals through here.
struct TweenFactory {
  static Tween Make(Prop prop, Kind kind, int axis, const TweenValue& to, float duration, Transform* t) {
    TweenManager* m = Manager();
    if (!m) return {};
    Tween h = m->Create(prop, kind);
    // Resolve cannot fail here, because the handle was made by this same manager one line earlier.
    TweenManager::Node& n = *m->Resolve(h);
    n.axis = static_cast<int8_t>(axis);
    n.to = to;
    // Written as a test for greater than zero so that a NaN duration also becomes 0, not only a
    // negative one.
    n.duration = duration > 0.f ? duration : 0.f;
    // The transform plays three parts: the object to animate, the guard whose death ends the
    // tween, and the id that Kill and IsTweening compare with.
    if (t) {
      n.transform.Reset(t);
      n.guard.Reset(t);
      n.hasGuard = true;
      n.id = t;
    }
    return h;
  }
  // Looks the node up afresh on each call. Null means there is no manager or the handle no longer
  // names a live tween, so callers must test it.
  static TweenManager::Node* Node(const Tween& h) {
    TweenManager* m = TweenManager::Current();
    return m ? m->Resolve(h) : nullptr;
  }
};

namespace {
Tween TransformTween(Transform* t, Prop prop, Kind kind, int axis, const TweenValue& to, float duration,
                     bool eulerGiven) {
  if (!t) {
    Log::Warning("Tween on a null transform ignored");
    return {};
  }
  TweenValue v = to;
  // A relative rotation adds the Euler angles in v, so a quaternion end needs them derived here.
  // Angles given by the caller are kept as they are: folding them into -180..180 would turn a
  // relative 360 into no turn at all.
  if (kind == Kind::Quat && !eulerGiven) v.v = glm::vec4(SignedEuler(to.q), 0.f);
  return TweenFactory::Make(prop, kind, axis, v, duration, t);
}

TweenValue Vec3Value(const glm::vec3& p) { return FromVec(glm::vec4(p, 0.f)); }
// The number goes into all four components, so a single-axis tween finds it whichever axis it
// reads, and scalars find it in x.
TweenValue AxisValue(float x) { return FromVec(glm::vec4(x)); }
// Carries both forms because they differ for large angles: 360 degrees about z stays 360 in v,
// while q is the same orientation as no rotation.
TweenValue EulerValue(const glm::vec3& e) { return TweenValue{glm::vec4(e, 0.f), EulerDegrees(e)}; }
// Leaves v at zero; callers that need the Euler form fill it in afterwards.
TweenValue QuatValue(const glm::quat& q) { return TweenValue{glm::vec4(0.f), glm::normalize(q)}; }
}  // namespace

// Axis -1 tweens the whole vector; the X, Y and Z variants pass 0, 1 and 2 to move one component
// only.
Tween Tween::Move(Transform* t, const glm::vec3& to, float d) {
  return TransformTween(t, Prop::Position, Kind::Vec3, -1, Vec3Value(to), d, false);
}
Tween Tween::MoveX(Transform* t, float to, float d) {
  return TransformTween(t, Prop::Position, Kind::Vec3, 0, AxisValue(to), d, false);
}
Tween Tween::MoveY(Transform* t, float to, float d) {
  return TransformTween(t, Prop::Position, Kind::Vec3, 1, AxisValue(to), d, false);
}
Tween Tween::MoveZ(Transform* t, float to, float d) {
  return TransformTween(t, Prop::Position, Kind::Vec3, 2, AxisValue(to), d, false);
}
Tween Tween::LocalMove(Transform* t, const glm::vec3& to, float d) {
  return TransformTween(t, Prop::LocalPosition, Kind::Vec3, -1, Vec3Value(to), d, false);
}
Tween Tween::LocalMoveX(Transform* t, float to, float d) {
  return TransformTween(t, Prop::LocalPosition, Kind::Vec3, 0, AxisValue(to), d, false);
}
Tween Tween::LocalMoveY(Transform* t, float to, float d) {
  return TransformTween(t, Prop::LocalPosition, Kind::Vec3, 1, AxisValue(to), d, false);
}
Tween Tween::LocalMoveZ(Transform* t, float to, float d) {
  return TransformTween(t, Prop::LocalPosition, Kind::Vec3, 2, AxisValue(to), d, false);
}
// Passing true for eulerGiven keeps the caller's raw angles; the quaternion overloads pass false
// and have theirs derived.
Tween Tween::Rotate(Transform* t, const glm::vec3& e, float d) {
  return TransformTween(t, Prop::Rotation, Kind::Quat, -1, EulerValue(e), d, true);
}
Tween Tween::Rotate(Transform* t, const glm::quat& q, float d) {
  return TransformTween(t, Prop::Rotation, Kind::Quat, -1, QuatValue(q), d, false);
}
Tween Tween::LocalRotate(Transform* t, const glm::vec3& e, float d) {
  return TransformTween(t, Prop::LocalRotation, Kind::Quat, -1, EulerValue(e), d, true);
}
Tween Tween::LocalRotate(Transform* t, const glm::quat& q, float d) {
  return TransformTween(t, Prop::LocalRotation, Kind::Quat, -1, QuatValue(q), d, false);
}
Tween Tween::Scale(Transform* t, const glm::vec3& to, float d) {
  return TransformTween(t, Prop::Scale, Kind::Vec3, -1, Vec3Value(to), d, false);
}
Tween Tween::Scale(Transform* t, float uniform, float d) { return Scale(t, glm::vec3(uniform), d); }

Tween Tween::To(std::function<float()> get, std::function<void(float)> set, float to, float d) {
  Tween h = TweenFactory::Make(Prop::Custom, Kind::Float, -1, AxisValue(to), d, nullptr);
  // Without a manager the node is null, and the two functions are dropped along with the empty
  // handle.
  if (auto* n = TweenFactory::Node(h)) {
    n->getFloat = std::move(get);
    n->setFloat = std::move(set);
  }
  return h;
}

Tween Tween::To(std::function<int()> get, std::function<void(int)> set, int to, float d) {
  // The end value travels as a float, which holds whole numbers exactly only up to 2^24: 16777217
  // would arrive as 16777216.
  Tween h = TweenFactory::Make(Prop::Custom, Kind::Int, -1, AxisValue(static_cast<float>(to)), d, nullptr);
  if (auto* n = TweenFactory::Node(h)) {
    // An empty getter is not wrapped. The wrapper would count as set and throw
    // std::bad_function_call when called; Tween::Int relies on passing an empty one.
    if (get) n->get = [g = std::move(get)] { return FromVec(glm::vec4(static_cast<float>(g()))); };
    // Floats near the int limit round past it (INT_MAX is 2^31 as a float).
    if (set)
      n->set = [s = std::move(set)](const TweenValue& v) {
        // The clamp is done in double, where both int limits are exact, so the cast stays in
        // range. lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        s(static_cast<int>(std::lround(std::clamp<double>(v.v.x, INT_MIN, INT_MAX))));
      };
  }
  return h;
}

Tween Tween::To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float d) {
  Tween h = TweenFactory::Make(Prop::Custom, Kind::Vec2, -1, FromVec(glm::vec4(to, 0.f, 0.f)), d, nullptr);
  if (auto* n = TweenFactory::Node(h)) {
    if (get) n->get = [g = std::move(get)] { return FromVec(glm::vec4(g(), 0.f, 0.f)); };
    if (set) n->set = [s = std::move(set)](const TweenValue& v) { s(glm::vec2(v.v)); };
  }
  return h;
}

Tween Tween::To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float d) {
  Tween h = TweenFactory::Make(Prop::Custom, Kind::Vec3, -1, Vec3Value(to), d, nullptr);
  if (auto* n = TweenFactory::Node(h)) {
    if (get) n->get = [g = std::move(get)] { return FromVec(glm::vec4(g(), 0.f)); };
    if (set) n->set = [s = std::move(set)](const TweenValue& v) { s(glm::vec3(v.v)); };
  }
  return h;
}

Tween Tween::To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float d) {
  Tween h = TweenFactory::Make(Prop::Custom, Kind::Vec4, -1, FromVec(to), d, nullptr);
  if (auto* n = TweenFactory::Node(h)) {
    n->getVec4 = std::move(get);
    n->setVec4 = std::move(set);
  }
  return h;
}

Tween Tween::To(std::function<glm::quat()> get, std::function<void(glm::quat)> set, glm::quat to, float d) {
  TweenValue tv = QuatValue(to);
  // The angles come from tv.q, which is already normalised, not from the caller's quaternion,
  // which need not be. They serve relative tweens, as in TransformTween.
  tv.v = glm::vec4(SignedEuler(tv.q), 0.f);
  Tween h = TweenFactory::Make(Prop::Custom, Kind::Quat, -1, tv, d, nullptr);
  if (auto* n = TweenFactory::Node(h)) {
    if (get) n->get = [g = std::move(get)] { return TweenValue{glm::vec4(0.f), g()}; };
    if (set) n->set = [s = std::move(set)](const TweenValue& v) { s(v.q); };
  }
  return h;
}

Tween Tween::Color(Object* target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to,
                   float d) {
  return To(std::move(get), std::move(set), to, d).SetTarget(target);
}

Tween Tween::Alpha(Object* target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, float to,
                   float d) {
  // The alpha is copied into all four components, so component 3 holds it; the axis set below
  // limits the tween to that component.
  Tween h = To(std::move(get), std::move(set), glm::vec4(to), d);
  if (auto* n = TweenFactory::Node(h)) n->axis = 3;
  return h.SetTarget(target);
}

Tween Tween::Float(float from, float to, float d, std::function<void(float)> onValue) {
  // The typed empty function selects the float overload of To. With no getter to read, SetFrom has
  // to supply the start value.
  return To(std::function<float()>(), std::move(onValue), to, d).SetFrom(from);
}

Tween Tween::Int(int from, int to, float d, std::function<void(int)> onValue) {
  return To(std::function<int()>(), std::move(onValue), to, d).SetFrom(static_cast<float>(from));
}

Sequence Tween::NewSequence() {
  Tween h = TweenFactory::Make(Prop::None, Kind::Float, -1, TweenValue{}, 0.f, nullptr);
  // The duration passed above is 0 because the length of a sequence comes from its items, through
  // seqEnd.
  if (auto* n = TweenFactory::Node(h)) {
    n->isSequence = true;
    n->ease = Ease::Linear;
  }
  return Sequence(h);
}

// ---------------------------------------------------------------- by target

int Tween::Kill(const void* target, bool complete) {
  TweenManager* m = TweenManager::Current();
  // SetTarget(nullptr) leaves a null id, so without this test a null target would match such
  // tweens.
  if (!m || !target) return 0;
  int killed = 0;
  // Loops by index and reads the size on each pass, because KillNode can run user callbacks and
  // running_ may grow meanwhile; iterators could then be invalid.
  for (size_t k = 0; k < m->running_.size(); ++k) {
    uint32_t i = m->running_[k];
    const TweenManager::Node& n = m->nodes_[i];
    // Children of a sequence are skipped even when their id matches, since they die with their
    // sequence. n is not used after KillNode.
    if (n.alive && !n.inSequence && n.id == target) {
      m->KillNode(i, complete);
      ++killed;
    }
  }
  return killed;
}

int Tween::KillAll(bool complete) {
  TweenManager* m = TweenManager::Current();
  if (!m) return 0;
  int killed = 0;
  for (size_t k = 0; k < m->running_.size(); ++k) {
    uint32_t i = m->running_[k];
    // Sequences are killed as single entries and take their children with them, so the returned
    // count leaves the children out.
    if (m->nodes_[i].alive && !m->nodes_[i].inSequence) {
      m->KillNode(i, complete);
      ++killed;
    }
  }
  return killed;
}

bool Tween::IsTweening(const void* target) {
  TweenManager* m = TweenManager::Current();
  if (!m || !target) return false;
  for (uint32_t i : m->running_) {
    const TweenManager::Node& n = m->nodes_[i];
    // Paused tweens and finished ones that were kept do not count. A target animated only by a
    // child of a sequence reads false, unless the sequence itself carries that id.
    if (n.alive && !n.inSequence && n.id == target && n.playing && !n.complete) return true;
  }
  return false;
}

int Tween::PlayingCount() {
  TweenManager* m = TweenManager::Current();
  if (!m) return 0;
  int c = 0;
  for (uint32_t i : m->running_) {
    const TweenManager::Node& n = m->nodes_[i];
    // The condition adds 0 or 1. A sequence counts once, however many children it has.
    c += n.alive && !n.inSequence && n.playing && !n.complete;
  }
  return c;
}

// ---------------------------------------------------------------- settings

#define ENG_TWEEN_NODE_OR_RETURN(ret)                \
  TweenManager::Node* n = TweenFactory::Node(*this); \
  if (!n) return ret

// The macro declares n and, on an empty handle, returns at once with this same handle, so a chain
// of setters on an empty handle runs through harmlessly.
Tween& Tween::SetEase(Ease ease) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->delay = seconds > 0.f ? seconds : 0.f;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  // Negative counts become -1, the mark for looping forever, and 0 becomes 1: -5 gives -1, 0 gives
  // 1, 3 stays 3.
  n->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  n->loopType = type;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->relative = relative;
  return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->autoKill = autoKill;
  return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->unscaled = unscaledTime;
  return *this;
}
// Replaces id and guard together; null removes both. A transform tween still animates its original
// transform, since that reference is not touched.
Tween& Tween::SetTarget(Object* target) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->id = target;
  n->guard.Reset(target);
  n->hasGuard = target != nullptr;
  return *this;
}
// Changes only the id, so the tween still dies with its earlier target. SetTarget overwrites the
// id, so call this after it.
Tween& Tween::SetId(const void* id) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->id = id;
  return *this;
}
// Fills all four components, so it suits floats, ints and single-axis tweens alike.
Tween& Tween::SetFrom(float from) { return SetFrom(glm::vec4(from)); }
Tween& Tween::SetFrom(const glm::vec2& from) { return SetFrom(glm::vec4(from, 0.f, 0.f)); }
Tween& Tween::SetFrom(const glm::vec3& from) { return SetFrom(glm::vec4(from, 0.f)); }
Tween& Tween::SetFrom(const glm::vec4& from) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->from.v = from;
  n->hasFrom = true;
  return *this;
}
// Sets only from.q, the part rotations use; the vector overloads set only from.v.
Tween& Tween::SetFrom(const glm::quat& from) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->from.q = glm::normalize(from);
  n->hasFrom = true;
  return *this;
}
// This and the callback setters below replace any function set before; they do not add to it.
Tween& Tween::OnStart(std::function<void()> fn) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->onStep = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  ENG_TWEEN_NODE_OR_RETURN(*this);
  n->onKill = std::move(fn);
  return *this;
}

// ---------------------------------------------------------------- control

void Tween::Kill(bool complete) {
  ENG_TWEEN_NODE_OR_RETURN();
  if (n->inSequence) {
    Log::Warning("A tween inside a sequence is killed with its sequence");
    return;
  }
  TweenManager::Current()->KillNode(index_, complete);
}

void Tween::Pause() {
  ENG_TWEEN_NODE_OR_RETURN();
  n->playing = false;
}

void Tween::Play() {
  ENG_TWEEN_NODE_OR_RETURN();
  // A finished tween that was kept stays stopped here; Restart is the way to run it again.
  if (!n->complete) n->playing = true;
}

void Tween::Restart(bool includeDelay) {
  ENG_TWEEN_NODE_OR_RETURN();
  // A child follows the timeline of its sequence and cannot be rewound alone.
  if (n->inSequence) return;
  TweenManager::Current()->Rewind(index_, includeDelay);
}

void Tween::Complete() {
  ENG_TWEEN_NODE_OR_RETURN();
  TweenManager* m = TweenManager::Current();
  // A negative total length means the tween loops forever and has no end to jump to. A dead target
  // is refused too, so its setter is not called.
  if (n->inSequence || n->complete || m->TotalLength(*n) < 0.f || m->GuardDead(*n)) return;
  if (!n->started) {
    // Counts the delay as already served, then begins the tween so that it has start and end
    // values to apply.
    n->waited = n->delay;
    m->Begin(index_);
    // Callbacks run while beginning may kill the tween; the same is checked again after ApplyAt,
    // which runs the setter.
    if (!n->alive) return;
  }
  n->position = m->TotalLength(*n);
  m->ApplyAt(index_, n->position);
  if (n->alive) m->Finish(index_);
}

void Tween::ChangeValues(float from, float to) { ChangeValues(glm::vec4(from), glm::vec4(to)); }

void Tween::ChangeValues(const glm::vec4& from, const glm::vec4& to) {
  ENG_TWEEN_NODE_OR_RETURN();
  n->from.v = from;
  n->hasFrom = true;
  n->to.v = to;
  // Once started, the tween works from start and end, so these are updated as well. For a relative
  // tween, from 2 and to 3 give an end of 5. The rotation part, q, is left alone.
  if (n->started) {
    n->start.v = from;
    n->end.v = n->relative ? from + to : to;
  }
}

// Also true for a finished tween kept by SetAutoKill(false).
bool Tween::IsActive() const { return TweenFactory::Node(*this) != nullptr; }

bool Tween::IsPlaying() const {
  ENG_TWEEN_NODE_OR_RETURN(false);
  return n->playing && !n->complete;
}

bool Tween::IsComplete() const {
  ENG_TWEEN_NODE_OR_RETURN(false);
  return n->complete;
}

float Tween::Duration() const {
  ENG_TWEEN_NODE_OR_RETURN(0.f);
  return TweenManager::Current()->PlayLength(*n);
}

float Tween::Elapsed() const {
  ENG_TWEEN_NODE_OR_RETURN(0.f);
  return n->position;
}

// ---------------------------------------------------------------- sequences

struct SequenceBuilder {
  // Puts `child` on the sequence's timeline at `at`; false when it cannot go.
  static bool Add(Sequence& s, Tween child, float at) {
    TweenManager* m = TweenManager::Current();
    TweenManager::Node* seq = TweenFactory::Node(s);
    TweenManager::Node* c = TweenFactory::Node(child);
    if (!m || !seq || !c) return false;
    // Once the sequence has started, its timeline is fixed. A child must not have started or
    // belong elsewhere, or two timelines would drive it. A Sequence can be passed as the child,
    // since it is a Tween.
    if (c == seq || c->inSequence || c->started || seq->started) {
      Log::Warning("Tween not added to the sequence: it is the sequence, already in one, or already running");
      return false;
    }
    if (c->loops < 0) {
      Log::Warning("A tween looping forever plays once inside a sequence");
      c->loops = 1;
    }
    // From here on Kill, KillAll, IsTweening and PlayingCount pass over the child.
    c->inSequence = true;
    m->dirty_ = true;
    TweenManager::Item item;
    item.at = at < 0.f ? 0.f : at;
    item.child = child.index_;
    seq->items.push_back(std::move(item));
    return true;
  }
  static float Length(const Tween& t) {
    TweenManager* m = TweenManager::Current();
    TweenManager::Node* c = TweenFactory::Node(t);
    if (!m || !c) return 0.f;
    // A delay of 0.1 and two loops of 0.3 give 0.7. Forever counts as one play, matching what Add
    // makes of it. The length is measured when the child is added, so set its delay, duration and
    // loops before that.
    return c->delay + m->PlayLength(*c) * static_cast<float>(c->loops < 1 ? 1 : c->loops);
  }
  static TweenManager::Node* Node(const Tween& t) { return TweenFactory::Node(t); }
  // Does not check whether the sequence has started, unlike Add, so its callers do.
  static void AddCallback(TweenManager::Node& seq, float at, std::function<void()> fn) {
    TweenManager::Item item;
    item.at = at < 0.f ? 0.f : at;
    item.callback = std::move(fn);
    seq.items.push_back(std::move(item));
  }
};

Sequence& Sequence::Append(Tween t) {
  TweenManager::Node* s = SequenceBuilder::Node(*this);
  if (!s) return *this;
  float len = SequenceBuilder::Length(t);
  // The times move only if Add accepts the tween, so a refused one leaves no gap.
  if (SequenceBuilder::Add(*this, t, s->seqEnd)) {
    // Must come before seqEnd grows, as Join needs the start of this tween. Appending 0.3 and then
    // 0.5 gives a last start of 0.3 and an end of 0.8.
    s->seqLastStart = s->seqEnd;
    s->seqEnd += len;
  }
  return *this;
}

Sequence& Sequence::Join(Tween t) {
  TweenManager::Node* s = SequenceBuilder::Node(*this);
  if (!s) return *this;
  float len = SequenceBuilder::Length(t);
  // The last start stays put, so several joins share it. Joining 0.7 at 0.3 moves an end of 0.8 to
  // 1.0, while joining 0.2 leaves it at 0.8.
  if (SequenceBuilder::Add(*this, t, s->seqLastStart)) s->seqEnd = std::max(s->seqEnd, s->seqLastStart + len);
  return *this;
}

Sequence& Sequence::Insert(float time, Tween t) {
  TweenManager::Node* s = SequenceBuilder::Node(*this);
  if (!s) return *this;
  float len = SequenceBuilder::Length(t);
  if (SequenceBuilder::Add(*this, t, time)) {
    // A following Join lines up with the inserted tween. With an end of 1.0, inserting 0.5 at 0.2
    // leaves the end at 1.0, so Append still goes after everything.
    s->seqLastStart = time;
    s->seqEnd = std::max(s->seqEnd, time + len);
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TweenManager::Node* s = SequenceBuilder::Node(*this);
  if (!s || s->started) return *this;
  // The last start is not changed, so a Join after an interval still starts with the tween before
  // the interval.
  s->seqEnd += seconds > 0.f ? seconds : 0.f;
  // An empty interval item keeps the length even with nothing after it.
  SequenceBuilder::AddCallback(*s, s->seqEnd, nullptr);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  TweenManager::Node* s = SequenceBuilder::Node(*this);
  if (!s || s->started) return *this;
  // Takes no time: the next Append starts at this same moment.
  SequenceBuilder::AddCallback(*s, s->seqEnd, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
  TweenManager::Node* s = SequenceBuilder::Node(*this);
  if (!s || s->started) return *this;
  // Does not extend seqEnd: with an end of 1, a callback at 5 still leaves the next Append
  // starting at 1.
  SequenceBuilder::AddCallback(*s, time, std::move(fn));
  return *this;
}

}  // namespace eng
