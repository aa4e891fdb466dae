/*
 * Runs tweens and sequences from a pool of slots addressed by index and generation. Step advances
 * the top-level entries in running_: Advance spends the delay, Begin captures the start and end
 * values, and ApplyAt turns a clock position into a loop and an eased fraction. That fraction goes
 * to ApplyValue and Write for a plain tween, or to SequenceGoto, which drives the children through
 * ApplyAt again. User callbacks run in the middle of this and may kill the very tween being
 * stepped, so alive is tested again after them. A killed node keeps its slot until a later Step
 * releases it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {
TweenManager* g_current = nullptr;
// Gives each manager its own number, which handles carry, so a handle from a destroyed manager
// does not resolve in its successor.
uint32_t g_serial = 0;
}  // namespace

TweenManager::TweenManager(Engine& engine, size_t capacity, int systemOrder) : engine_(engine), serial_(++g_serial) {
  for (size_t i = 0; i < capacity; ++i) nodes_.emplace_back();
  free_.reserve(capacity * 2);
  // Pushed in descending order because Create pops from the back: slot 0 is handed out first, then
  // 1, and so on.
  for (size_t i = capacity; i-- > 0;) free_.push_back(static_cast<uint32_t>(i));
  running_.reserve(capacity * 2);
  pendingFree_.reserve(capacity * 2);
  engine_.AddSystem(this, systemOrder);
  g_current = this;
}

TweenManager::~TweenManager() {
  engine_.RemoveSystem(this);
  // A manager made later may have taken over as current; destroying the older one must not clear
  // it.
  if (g_current == this) g_current = nullptr;
}

TweenManager* TweenManager::Current() { return g_current; }

void TweenManager::OnTweens() {
  const Clock& c = engine_.clock();
  Step(c.deltaTime, c.unscaledDeltaTime);
}

// ---------------------------------------------------------------- slots

TweenManager::Node* TweenManager::Resolve(const Tween& h) {
  // A handle resolves only if its manager, slot and generation all match a live node. Stale,
  // killed and foreign handles all give nullptr.
  if (h.serial_ != serial_ || h.index_ >= nodes_.size()) return nullptr;
  Node& n = nodes_[h.index_];
  return n.used && n.alive && n.gen == h.gen_ ? &n : nullptr;
}

const TweenManager::Node* TweenManager::Resolve(const Tween& h) const {
  return const_cast<TweenManager*>(this)->Resolve(h);
}

Tween TweenManager::Create(Prop prop, Kind kind) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  Node& n = nodes_[index];
  // The generation has to survive the reset. Falling back to the default of 1 could make old
  // handles to this slot match the new tween.
  uint32_t gen = n.gen;
  n = Node{};
  n.gen = gen;
  n.used = true;
  n.alive = true;
  n.prop = prop;
  n.kind = kind;
  running_.push_back(index);
  return MakeHandle(index);
}

// Drops the callbacks, and with them whatever they captured, then returns the slot. Children of a
// sequence are released recursively, and the used test keeps a slot from entering free_ twice.
void TweenManager::Release(uint32_t index) {
  Node& n = nodes_[index];
  if (!n.used) return;
  n.used = false;
  n.alive = false;
  n.get = nullptr;
  n.set = nullptr;
  n.getFloat = nullptr;
  n.setFloat = nullptr;
  n.getVec4 = nullptr;
  n.setVec4 = nullptr;
  n.onStart = n.onUpdate = n.onStep = n.onComplete = n.onKill = nullptr;
  n.guard.Reset(nullptr);
  n.transform.Reset(nullptr);
  for (Item& it : n.items)
    if (it.child != UINT32_MAX) Release(it.child);
  n.items.clear();
  free_.push_back(index);
}

// A tween without a guard is never dead by this test; hasGuard tells "no guard set" from "guard
// object gone".
bool TweenManager::GuardDead(const Node& n) const { return n.hasGuard && !n.guard.GetObject(); }

// With complete set, the tween first jumps to its end and reports, unless it is endless, already
// complete or its target is gone. Raising the generation makes existing handles stale at once,
// although the slot is freed later. Children are marked dead along with their sequence, without
// their own onKill being called.
void TweenManager::KillNode(uint32_t index, bool complete) {
  Node& n = nodes_[index];
  if (!n.alive) return;
  if (complete && !n.complete && TotalLength(n) >= 0 && !GuardDead(n)) {
    // A tween killed before its first step has no start and end values yet, and ApplyAt needs
    // them.
    if (!n.started) Begin(index);
    if (!n.alive) return;
    n.position = TotalLength(n);
    ApplyAt(index, n.position);
    if (!n.alive) return;
    if (!n.reported) {
      n.reported = true;
      if (n.onStep) n.onStep();
      if (n.alive && n.onComplete) n.onComplete();
    }
    if (!n.alive) return;
  }
  n.alive = false;
  n.playing = false;
  ++n.gen;
  for (Item& it : n.items) {
    if (it.child == UINT32_MAX) continue;
    Node& c = nodes_[it.child];
    if (c.alive) {
      c.alive = false;
      ++c.gen;
    }
  }
  dirty_ = true;
  if (!n.inSequence) pendingFree_.push_back(index);  // children go with their sequence
  // A dead target must not be touched, so its tweens get no OnKill either.
  if (n.onKill && !GuardDead(n)) n.onKill();
}

// ---------------------------------------------------------------- stepping

void TweenManager::Step(float dt, float udt) {
  // Drop dead entries before their slots can be reused.
  if (dirty_) {
    // A dead index left here would be listed twice once Create reuses the slot, and that tween
    // would advance twice per step. Entries that joined a sequence leave too, since the sequence
    // drives them.
    std::erase_if(running_, [this](uint32_t i) { return !nodes_[i].alive || nodes_[i].inSequence; });
    dirty_ = false;
  }
  for (uint32_t i : pendingFree_) Release(i);
  pendingFree_.clear();

  const size_t count = running_.size();  // tweens made during the step start next frame
  // Walks by index because callbacks can create tweens, and the push_back may reallocate running_.
  for (size_t k = 0; k < count; ++k) {
    uint32_t index = running_[k];
    Node& n = nodes_[index];
    if (!n.alive || n.inSequence) continue;
    if (GuardDead(n)) {
      KillNode(index, false);
      continue;
    }
    if (!n.playing || n.complete) continue;
    Advance(index, n.unscaled ? udt : dt);
  }
  if (dirty_) {
    std::erase_if(running_, [this](uint32_t i) { return !nodes_[i].alive || nodes_[i].inSequence; });
    dirty_ = false;
    // Slots are released at the next step: a callback still running may
    // belong to one of them.
  }
}

// Length of one play, without the node's own delay. A sequence ends with its latest item: a child
// at 1 with delay 0.5, duration 2 and 3 loops ends at 1 + 0.5 + 6 = 7.5. An endless child counts
// as one play, which keeps the result finite.
float TweenManager::PlayLength(const Node& n) const {
  if (!n.isSequence) return n.duration;
  float end = 0.f;
  for (const Item& it : n.items) {
    float len = 0.f;
    if (it.child != UINT32_MAX) {
      const Node& c = nodes_[it.child];
      len = c.delay + PlayLength(c) * static_cast<float>(std::max(c.loops, 1));
    }
    end = std::max(end, it.at + len);
  }
  return end;
}

float TweenManager::TotalLength(const Node& n) const {
  if (n.loops < 0) return -1.f;
  return PlayLength(n) * static_cast<float>(std::max(n.loops, 1));
}

void TweenManager::Advance(uint32_t index, float dt) {
  Node& n = nodes_[index];
  if (n.waited < n.delay) {
    n.waited += dt;
    if (n.waited < n.delay) return;
    // Time beyond the delay goes into the play. With delay 0.5, waited 0.4 and dt 0.25, waited
    // reaches 0.65 and 0.15 is played in this same step.
    dt = n.waited - n.delay;
    n.waited = n.delay;
  }
  if (!n.started) {
    Begin(index);
    if (!n.alive) return;
  }
  n.position += dt;
  float total = TotalLength(n);
  if (total >= 0.f && n.position >= total) {
    // Clamped so the last value applied is exactly the end, however large the frame time was.
    n.position = total;
    ApplyAt(index, total);
    if (n.alive) Finish(index);
    return;
  }
  ApplyAt(index, n.position);
  if (total < 0.f && n.alive) {
    // Endless loops: keep the clock small (and float-precise) over hours of
    // play; whole back-and-forth pairs keep the yoyo direction.
    const float span = 2.f * PlayLength(n);
    if (span > 0.f && n.position >= span) {
      // With a play length of 1, span is 2; position 5.25 gives 2 pairs, leaving position 1.25 and
      // taking lastLoop from 5 to 1. Both must shift together, or the next ApplyAt would see a
      // rewind or extra loops.
      const int pairs = static_cast<int>(std::floor(n.position / span));
      n.position -= static_cast<float>(pairs) * span;
      n.lastLoop -= 2 * pairs;
    }
  }
}

// Runs once, when the delay is over, so a tween without a from value starts from where its target
// is then, not where it was at creation. With a start of 3 and a to of 2, end is 5 if relative and
// 2 otherwise. onStart may kill the tween, so callers test alive afterwards.
void TweenManager::Begin(uint32_t index) {
  Node& n = nodes_[index];
  n.started = true;
  if (n.isSequence) {
    // Timeline order, stable; by hand so starting allocates nothing.
    for (size_t i = 1; i < n.items.size(); ++i)
      for (size_t j = i; j > 0 && n.items[j].at < n.items[j - 1].at; --j) std::swap(n.items[j], n.items[j - 1]);
  } else {
    n.start = n.hasFrom ? n.from : Read(n);
    // With a single axis, from supplies that component alone; the others come from the target's
    // current value.
    if (n.hasFrom && n.axis >= 0) {
      TweenValue cur = Read(n);
      cur.v[n.axis] = n.from.v[n.axis];
      n.start = cur;
    }
    n.end = n.start;
    if (n.kind == Kind::Quat) {
      n.end.q = n.relative ? n.start.q * n.to.q : n.to.q;
    } else if (n.axis >= 0) {
      n.end.v[n.axis] = n.relative ? n.start.v[n.axis] + n.to.v[n.axis] : n.to.v[n.axis];
    } else {
      n.end.v = n.relative ? n.start.v + n.to.v : n.to.v;
    }
  }
  if (n.onStart) n.onStart();
}

// Maps time over all loops to a loop number and a fraction t of that play, then applies the eased
// value. Loop boundaries crossed since the last call are handled one at a time. A zero-length play
// keeps t at 1 and so shows its end value.
void TweenManager::ApplyAt(uint32_t index, float position) {
  Node& n = nodes_[index];
  const float len = PlayLength(n);
  const float total = TotalLength(n);
  int loop = 0;
  float t = 1.f;
  if (len > 0.f) {
    loop = static_cast<int>(std::floor(position / len));
    float local = position - static_cast<float>(loop) * len;
    // The exact end belongs to the last play, not to one after it. With len 2 and 3 loops,
    // position 6 floors to loop 3 and is pulled back to loop 2 with t = 1.
    if (total >= 0.f && loop >= std::max(n.loops, 1)) {
      loop = std::max(n.loops, 1) - 1;
      local = len;
    }
    t = local / len;
  } else if (total >= 0.f) {
    loop = std::max(n.loops, 1) - 1;
  }
  bool newLoop = false;
  while (n.lastLoop < loop) {
    if (n.isSequence) {
      // Close the play being left, so its steps end and report.
      const bool back = n.loopType == LoopType::Yoyo && (n.lastLoop % 2) == 1;
      SequenceGoto(index, back ? 0.f : len, false);
      if (!n.alive) return;
    }
    ++n.lastLoop;
    newLoop = true;
    // Reports the plays that were left behind; the last play of a finite tween is reported by
    // Finish, or by SequenceGoto for a child.
    if (n.onStep) n.onStep();
    if (!n.alive) return;
  }
  if (loop < n.lastLoop) {  // rewound
    n.lastLoop = loop;
    newLoop = true;
  }
  const bool backward = n.loopType == LoopType::Yoyo && (loop % 2) == 1;
  // Mirrored before easing, so the way back retraces the same curve. A yoyo of 2 loops ends with t
  // = 0, back at its start value.
  if (backward) t = 1.f - t;
  const float eased = Evaluate(n.ease, t);
  if (n.isSequence) {
    SequenceGoto(index, eased * len, newLoop);
    if (!n.alive) return;
  } else {
    ApplyValue(n, eased);
  }
  if (n.alive && n.onUpdate) n.onUpdate();
}

// Brings the items to sequence time t, in timeline order as sorted by Begin. newLoop rearms
// callbacks and child reports for another play. It returns as soon as a callback has killed the
// sequence.
void TweenManager::SequenceGoto(uint32_t index, float t, bool newLoop) {
  Node& s = nodes_[index];
  const bool backward = s.loopType == LoopType::Yoyo && (s.lastLoop % 2) == 1;
  if (newLoop) {
    for (Item& it : s.items) {
      it.fired = false;
      if (it.child != UINT32_MAX) nodes_[it.child].reported = false;
    }
  }
  for (size_t k = 0; k < s.items.size(); ++k) {
    Item& it = s.items[k];
    if (it.child == UINT32_MAX) {
      // Going backward, the test flips: a callback at 1.0 fires forward once t reaches 1.0, and
      // backward once t has dropped to 1.0.
      if (!it.fired && (backward ? t <= it.at : t >= it.at)) {
        it.fired = true;
        if (it.callback) it.callback();
        if (!s.alive) return;
      }
      continue;
    }
    Node& c = nodes_[it.child];
    if (!c.alive) continue;
    if (GuardDead(c)) {  // its target died: it stops, the sequence goes on
      c.alive = false;
      ++c.gen;
      continue;
    }
    float lt = t - it.at;
    // A child whose time has not come is left alone until it has started; after that, going back
    // before its start holds it at position 0.
    if (lt < 0.f && !c.started) continue;
    float p = lt - c.delay;
    if (p < 0.f) {
      if (!c.started) continue;
      p = 0.f;
    }
    if (!c.started) {
      Begin(it.child);
      if (!s.alive) return;
      if (!c.alive) continue;
    }
    float total = PlayLength(c) * static_cast<float>(std::max(c.loops, 1));
    // Past its end a child is held at its final position, so it keeps writing its end value.
    p = std::min(p, total);
    c.position = p;
    ApplyAt(it.child, p);
    if (!s.alive) return;
    // Guarded by reported, since this holds on every later step of the play too. Completion is not
    // reported on the way back.
    if (c.alive && !backward && p >= total && !c.reported) {
      c.reported = true;
      if (c.onStep) c.onStep();
      if (s.alive && c.alive && c.onComplete) c.onComplete();
      if (!s.alive) return;
    }
  }
}

// Sets the state before the callbacks run, so they already see the tween as complete and stopped.
void TweenManager::Finish(uint32_t index) {
  Node& n = nodes_[index];
  n.complete = true;
  n.playing = false;
  if (!n.reported) {
    n.reported = true;
    if (n.onStep) n.onStep();
    if (n.alive && n.onComplete) n.onComplete();
  }
  if (n.alive && n.autoKill) KillNode(index, false);
}

// Resets the clock and starts playing again. started stays set, so the captured start and end
// values are reused and onStart does not run again. Without includeDelay the delay counts as
// already spent.
void TweenManager::Rewind(uint32_t index, bool includeDelay) {
  Node& n = nodes_[index];
  n.position = 0.f;
  n.waited = includeDelay ? 0.f : n.delay;
  n.complete = false;
  n.reported = false;
  n.playing = true;
  n.lastLoop = 0;
  // Nothing has been written to the target yet, and no start value exists to restore.
  if (!n.started) return;
  if (n.isSequence) {
    // Children back to their start values, the first of each chain last.
    for (size_t k = n.items.size(); k-- > 0;) {
      Item& it = n.items[k];
      it.fired = false;
      if (it.child == UINT32_MAX) continue;
      Node& c = nodes_[it.child];
      if (c.alive && c.started && !GuardDead(c)) Rewind(it.child, true);
    }
  } else if (!GuardDead(n)) {
    ApplyValue(n, Evaluate(n.ease, 0.f));
  }
}

// ---------------------------------------------------------------- values

TweenValue TweenManager::Read(const Node& n) const {
  TweenValue v;
  auto* t = static_cast<Transform*>(n.transform.GetObject());
  switch (n.prop) {
    case Prop::Position:
      if (t) v.v = glm::vec4(t->position(), 0.f);
      break;
    case Prop::LocalPosition:
      if (t) v.v = glm::vec4(t->localPosition(), 0.f);
      break;
    case Prop::Rotation:
      if (t) v.q = t->rotation();
      break;
    case Prop::LocalRotation:
      if (t) v.q = t->localRotation();
      break;
    case Prop::Scale:
      if (t) v.v = glm::vec4(t->localScale(), 0.f);
      break;
    case Prop::Custom:
      if (n.get)
        v = n.get();
      else if (n.getFloat)
        v = TweenValue{glm::vec4(n.getFloat()), glm::quat(1.f, 0.f, 0.f, 0.f)};
      else if (n.getVec4)
        v = TweenValue{n.getVec4(), glm::quat(1.f, 0.f, 0.f, 0.f)};
      break;
    case Prop::None: break;
  }
  return v;
}

void TweenManager::Write(Node& n, const TweenValue& value) {
  const TweenValue* v = &value;
  TweenValue merged;
  // Merges with a fresh read, so two tweens on different axes of one property can run together
  // without undoing each other.
  if (n.axis >= 0 && n.kind != Kind::Quat) {
    // One component: the others stay as they are now.
    merged = Read(n);
    merged.v[n.axis] = value.v[n.axis];
    v = &merged;
  }
  auto* t = static_cast<Transform*>(n.transform.GetObject());
  switch (n.prop) {
    case Prop::Position:
      if (t) t->SetPosition(glm::vec3(v->v));
      break;
    case Prop::LocalPosition:
      if (t) t->SetLocalPosition(glm::vec3(v->v));
      break;
    case Prop::Rotation:
      if (t) t->SetRotation(v->q);
      break;
    case Prop::LocalRotation:
      if (t) t->SetLocalRotation(v->q);
      break;
    case Prop::Scale:
      if (t) t->SetLocalScale(glm::vec3(v->v));
      break;
    case Prop::Custom:
      if (n.set)
        n.set(*v);
      else if (n.setFloat)
        n.setFloat(v->v.x);
      else if (n.setVec4)
        n.setVec4(v->v);
      break;
    case Prop::None: break;
  }
}

void TweenManager::ApplyValue(Node& n, float e) {
  TweenValue out = n.start;
  if (n.kind == Kind::Quat) {
    // Scales the angles rather than blending the end rotations, because slerp takes the short way
    // round. A relative turn of 360 degrees is at 180 for e = 0.5, whereas slerp would see equal
    // ends and not move.
    if (n.relative)
      out.q = n.start.q * EulerDegrees(glm::vec3(n.to.v) * e);
    else
      out.q = glm::slerp(n.start.q, n.end.q, e);
  } else {
    out.v = n.start.v + (n.end.v - n.start.v) * e;  // e may overshoot (back, elastic)
  }
  Write(n, out);
}

}  // namespace eng
