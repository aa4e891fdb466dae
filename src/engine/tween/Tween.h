#pragma once
// Tweens and sequences, stepped once per frame by the TweenManager (after
// LateUpdate, in the engine's tween phase).
//
//   eng::TweenManager tweens(engine);          // once, next to the engine
//
//   eng::Tween::Move(transform, {0, 5, 0}, 0.5f)
//       .SetEase(eng::Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
//   eng::Tween::LocalRotate(icon, {0, 0, -27}, 0.3f).SetLoops(2, eng::LoopType::Yoyo);
//   eng::Tween::Float(0.7f, 1.f, 0.3f, [&](float a) { SetAlpha(a); }).SetLoops(6, eng::LoopType::Yoyo);
//   eng::Tween::To(image, [=] { return image->fill; }, [=](float f) { image->fill = f; }, 1.f, 10.f)
//       .SetEase(eng::Ease::Linear);
//
//   eng::Sequence s = eng::Tween::NewSequence();
//   s.Append(eng::Tween::LocalMove(gun, loadPos, 0.3f)).Join(eng::Tween::LocalRotate(gun, tilt, 0.3f))
//    .AppendInterval(0.2f).AppendCallback([] { ... }).Append(...);
//
//   eng::Tween::Kill(transform);               // stop its tweens; OnComplete is not called
//
// Rules:
// - A tween starts on the first frame after it is created (after its delay):
//   then it reads its start value, calls OnStart, and from then on sets the
//   value every frame and calls OnUpdate. OnComplete runs once at the end.
// - Default ease OutQuad (sequences: Linear); one loop; game time, so
//   timeScale 0 stops it and slow motion slows it. SetUpdate(true) runs it on
//   real time instead.
// - Loops: n plays in all (-1: forever). Restart jumps back to the start each
//   play; Yoyo plays forward then backward, so an even count ends at the start.
//   The delay comes once, before the first play.
// - A completed tween is killed (its handle reads empty) unless
//   SetAutoKill(false): then it stays at its end, paused, for Restart().
// - A tween made with a target (Transform, component, any eng::Object) dies
//   silently, without OnComplete, once the target is destroyed; its setters
//   are never called on a dead target. Kill(target) kills those of a target.
// - Tweens added to a sequence belong to it: they run on its timeline and are
//   not stepped, killed by target, or paused on their own.
// - Callbacks are stored when they are set; stepping allocates nothing.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {

class Engine;
class Transform;
class Sequence;
class TweenManager;

enum class LoopType { Restart, Yoyo };

// Value of any tweened kind: scalars and vectors in `v`, rotations in `q`.
struct TweenValue {
  glm::vec4 v{0.f};
  glm::quat q{1.f, 0.f, 0.f, 0.f};
};

// Handle to a tween or a sequence. Copies name the same tween; a handle reads
// empty (false) once its tween has been killed or has completed and died.
// Every method is safe on an empty handle and then does nothing.
class Tween {
 public:
  Tween() = default;

  // ---- Making tweens (need a TweenManager; empty handle otherwise) ----

  // Transform tweens; the transform is the target. Positions in world or
  // local space, rotations as Euler degrees or quaternions, scale.
  static Tween Move(Transform* t, const glm::vec3& to, float duration);
  static Tween MoveX(Transform* t, float to, float duration);
  static Tween MoveY(Transform* t, float to, float duration);
  static Tween MoveZ(Transform* t, float to, float duration);
  static Tween LocalMove(Transform* t, const glm::vec3& to, float duration);
  static Tween LocalMoveX(Transform* t, float to, float duration);
  static Tween LocalMoveY(Transform* t, float to, float duration);
  static Tween LocalMoveZ(Transform* t, float to, float duration);
  // Shortest way to the end rotation; with SetRelative the Euler angles are
  // added to the start rotation instead (so 360 turns a full circle).
  static Tween Rotate(Transform* t, const glm::vec3& eulerDegrees, float duration);
  static Tween Rotate(Transform* t, const glm::quat& to, float duration);
  static Tween LocalRotate(Transform* t, const glm::vec3& eulerDegrees, float duration);
  static Tween LocalRotate(Transform* t, const glm::quat& to, float duration);
  static Tween Scale(Transform* t, const glm::vec3& to, float duration);
  static Tween Scale(Transform* t, float uniform, float duration);

  // Any value through a getter and a setter. The getter is read once, when
  // the tween starts (and every step for Alpha and single-axis tweens, so the
  // other components follow the object). With a target the tween dies with it.
  static Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
  static Tween To(std::function<int()> get, std::function<void(int)> set, int to, float duration);
  static Tween To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float duration);
  static Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float duration);
  static Tween To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float duration);
  static Tween To(std::function<glm::quat()> get, std::function<void(glm::quat)> set, glm::quat to, float duration);
  template <class Get, class Set, class V>
  static Tween To(Object* target, Get&& get, Set&& set, V to, float duration) {
    return To(std::function(std::forward<Get>(get)), std::function(std::forward<Set>(set)), to, duration)
        .SetTarget(target);
  }
  // Colours are RGBA vec4s; Alpha tweens only the fourth component and keeps
  // the current RGB each step.
  static Tween Color(Object* target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to,
                     float duration);
  static Tween Alpha(Object* target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, float to,
                     float duration);
  // A value from `from` to `to`, handed to `onValue` each step (no getter).
  static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
  static Tween Int(int from, int to, float duration, std::function<void(int)> onValue);

  static Sequence NewSequence();

  // ---- By target ----
  // Kills every top-level tween whose target is `target`; with complete they
  // jump to their end and call OnComplete first. Returns how many.
  static int Kill(const void* target, bool complete = false);
  // Objects by their Object part, so a component with other bases first
  // still finds the tweens made with it as target.
  static int Kill(const Object* target, bool complete = false) {
    return Kill(static_cast<const void*>(target), complete);
  }
  static int KillAll(bool complete = false);
  static bool IsTweening(const void* target);
  static bool IsTweening(const Object* target) { return IsTweening(static_cast<const void*>(target)); }
  static int PlayingCount();

  // ---- Settings (before the tween starts; return *this for chaining) ----
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is an offset from the start value (a rotation: Euler
  // degrees added, any size).
  Tween& SetRelative(bool relative = true);
  Tween& SetAutoKill(bool autoKill);
  // True: real time, unaffected by timeScale.
  Tween& SetUpdate(bool unscaledTime);
  // The object this tween animates: Kill(target) finds it, and it dies with
  // the object if that is an eng::Object (pass it as Object* for that).
  Tween& SetTarget(Object* target);
  Tween& SetId(const void* id);
  // Starts from this value instead of the current one.
  Tween& SetFrom(float from);
  Tween& SetFrom(const glm::vec2& from);
  Tween& SetFrom(const glm::vec3& from);
  Tween& SetFrom(const glm::vec4& from);
  Tween& SetFrom(const glm::quat& from);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);  // end of each play
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);  // whenever it dies (also on completion)

  // ---- Control ----
  void Kill(bool complete = false);
  void Pause();
  void Play();
  // Back to the start (start values as first read) and playing, delay again.
  void Restart(bool includeDelay = true);
  // Jumps to the end (calls OnComplete) unless it loops forever.
  void Complete();
  // New start and end values, kept duration; for kept tweens with Restart.
  void ChangeValues(float from, float to);
  void ChangeValues(const glm::vec4& from, const glm::vec4& to);

  // ---- State ----
  explicit operator bool() const { return IsActive(); }
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  // One play, without delay and loops.
  float Duration() const;
  // Seconds played since the start, without the delay.
  float Elapsed() const;
  bool operator==(const Tween& o) const { return index_ == o.index_ && gen_ == o.gen_ && serial_ == o.serial_; }

 protected:
  friend class TweenManager;
  friend class Sequence;
  friend struct TweenFactory;
  friend struct SequenceBuilder;
  Tween(uint32_t index, uint32_t gen, uint32_t serial) : index_(index), gen_(gen), serial_(serial) {}

  uint32_t index_ = 0;
  uint32_t gen_ = 0;
  uint32_t serial_ = 0;
};

// A timeline of tweens, intervals and callbacks. Build it in the frame it is
// made; it starts on the next frame like any tween.
class Sequence : public Tween {
 public:
  Sequence() = default;
  // After everything so far.
  Sequence& Append(Tween t);
  // At the start of the last appended (or inserted) item.
  Sequence& Join(Tween t);
  // At `time` seconds from the start.
  Sequence& Insert(float time, Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float time, std::function<void()> fn);

 private:
  friend class Tween;
  friend class TweenManager;
  friend struct SequenceBuilder;
  explicit Sequence(Tween t) : Tween(t) {}
};

}  // namespace eng
