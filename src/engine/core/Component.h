#pragma once
// Behaviour attached to a game object. Lifecycle, per component:
//   Awake        once, when its object is first active in a running scene
//   OnEnable     on every activation (object active in hierarchy and enabled)
//   Start        once, before its first FixedUpdate or Update
//   FixedUpdate  per physics step;  Update per frame;  routines resume after
//                Update;  LateUpdate after animation
//   OnDisable    on deactivation;  OnDestroy once, when destroyed
// Collision and trigger callbacks run after each physics step.
//
// Concrete components put ENG_COMPONENT(ClassName) in their body; copying a
// template uses the copy constructor, then remaps handles through Fields().
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
struct Collision;  // physics module
class Collider;    // physics module

// Argument of a named message (animation events, SendMessage).
using MessageArg = std::variant<std::monostate, int, float, std::string>;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o)
      : Object(o), enabled_(o.enabled_), runsWhilePaused_(o.runsWhilePaused_), hooksUnused_(o.hooksUnused_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  virtual const char* TypeName() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual void Fields(FieldVisitor&) {}

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Routines run on this component and stop when its object is deactivated
  // or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle h);
  void StopAllCoroutines();

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine stops visiting a hook a class does not override: the base
  // versions note that they ran (an override must not call them).
  virtual void FixedUpdate() { hooksUnused_ |= HookBit(kFixedUpdateHook); }
  virtual void Update() { hooksUnused_ |= HookBit(kUpdateHook); }
  virtual void LateUpdate() { hooksUnused_ |= HookBit(kLateUpdateHook); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics callbacks (after each fixed step).
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // Named messages (animation events, SendMessage). Return true if handled.
  virtual bool OnMessage(std::string_view, const MessageArg&) { return false; }

  // Application focus and pause (platform events).
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}

  // Update and LateUpdate go on while the application is paused (every
  // other component is frozen): for what draws an outside SDK's view over
  // the game, which runs on real time.
  void SetRunsWhilePaused(bool on) { runsWhilePaused_ = on; }
  bool runsWhilePaused() const { return runsWhilePaused_; }

  // Engine bookkeeping.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool runsWhilePaused_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroyPending_ = false;
  bool destroyed_ = false;
  size_t liveIndex_ = static_cast<size_t>(-1);  // slot in the engine's update list
  enum Hook { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kHookCount };
  static constexpr uint8_t HookBit(int hook) { return static_cast<uint8_t>(1u << hook); }
  uint8_t hooksUnused_ = 0;                           // HookBit of each hook its class leaves alone
  uint32_t hookIndex_[kHookCount] = {~0u, ~0u, ~0u};  // slots in the engine's per-hook lists
  uint32_t routineCount_ = 0;  // active routine slots it owns: most own none, and stopping skips the scan
};

#define ENG_COMPONENT(ClassName)                                                                          \
 public:                                                                                                  \
  static constexpr const char* kTypeName = #ClassName;                                                    \
  const char* TypeName() const override { return kTypeName; }                                             \
  std::unique_ptr<::eng::Component> Clone() const override { return std::make_unique<ClassName>(*this); } \
                                                                                                          \
 private:

}  // namespace eng
