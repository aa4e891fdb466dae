#pragma once
// Owns and steps every tween (see Tween.h). Make one next to the engine; it
// registers itself as the engine's tween system and becomes the manager the
// static Tween fronts use, until it is destroyed.
//
// Tween slots are pooled: a finished tween's slot is reused by the next one,
// so a game in steady state allocates nothing for its tweens per frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace eng {

class TweenManager final : public System {
 public:
  // `capacity`: slots made up front (more are added when needed).
  explicit TweenManager(Engine& engine, size_t capacity = 256, int systemOrder = 0);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager* Current();

  // Steps every playing tween by these times (the engine calls it through
  // OnTweens with the frame's scaled and real deltas).
  void Step(float deltaTime, float unscaledDeltaTime);
  void OnTweens() override;

  size_t slotCount() const { return nodes_.size(); }

  // What a tween sets, and the kind of its value.
  enum class Prop : uint8_t { None, Custom, Position, LocalPosition, Rotation, LocalRotation, Scale };
  enum class Kind : uint8_t { Float, Int, Vec2, Vec3, Vec4, Quat };

 private:
  friend class Tween;
  friend class Sequence;
  friend struct TweenFactory;
  friend struct SequenceBuilder;

  struct Item {  // one entry of a sequence's timeline
    float at = 0.f;
    uint32_t child = UINT32_MAX;  // node index, or none for a callback
    std::function<void()> callback;
    bool fired = false;
  };

  struct Node {
    uint32_t gen = 1;
    bool used = false;
    bool alive = false;  // false once killed (slot freed at the next step)
    bool isSequence = false;
    bool inSequence = false;
    bool playing = true;
    bool started = false;
    bool complete = false;
    bool autoKill = true;
    bool unscaled = false;
    bool relative = false;
    bool hasFrom = false;
    bool hasGuard = false;
    bool reported = false;  // OnComplete delivered (inside sequences: this loop)
    Prop prop = Prop::None;
    Kind kind = Kind::Float;
    int8_t axis = -1;  // one component only (MoveY, Alpha); -1 all
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float delay = 0.f;
    float duration = 0.f;
    float waited = 0.f;    // delay spent
    float position = 0.f;  // time played, over all loops
    int lastLoop = 0;
    const void* id = nullptr;
    RefBase guard;  // target object whose death kills the tween
    RefBase transform;
    TweenValue from, to, start, end;
    std::function<TweenValue()> get;
    std::function<void(const TweenValue&)> set;
    // A float or colour tween keeps the caller's callbacks as they are: a
    // wrapper around them would not fit a function's inline storage.
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<glm::vec4()> getVec4;
    std::function<void(glm::vec4)> setVec4;
    std::function<void()> onStart, onUpdate, onStep, onComplete, onKill;
    std::vector<Item> items;  // sequences
    float seqEnd = 0.f;       // sequences: end of the last appended item
    float seqLastStart = 0.f;
  };

  Node* Resolve(const Tween& h);
  const Node* Resolve(const Tween& h) const;
  Tween Create(Prop prop, Kind kind);
  Tween MakeHandle(uint32_t index) const { return Tween(index, nodes_[index].gen, serial_); }
  void Release(uint32_t index);
  void KillNode(uint32_t index, bool complete);
  bool GuardDead(const Node& n) const;

  // Plain tweens and sequences share the same clock logic.
  void Advance(uint32_t index, float dt);
  float PlayLength(const Node& n) const;   // one play
  float TotalLength(const Node& n) const;  // all plays without delay; <0 forever
  void ApplyAt(uint32_t index, float position);
  void Begin(uint32_t index);
  void ApplyValue(Node& n, float eased);
  TweenValue Read(const Node& n) const;
  void Write(Node& n, const TweenValue& v);
  void SequenceGoto(uint32_t index, float t, bool newLoop);
  void Finish(uint32_t index);
  void Rewind(uint32_t index, bool includeDelay);

  Engine& engine_;
  uint32_t serial_;
  std::deque<Node> nodes_;  // stable addresses: callbacks may add tweens
  std::vector<uint32_t> free_;
  std::vector<uint32_t> running_;  // top-level tweens in creation order
  std::vector<uint32_t> pendingFree_;
  bool dirty_ = false;  // running_ holds dead entries
};

}  // namespace eng
