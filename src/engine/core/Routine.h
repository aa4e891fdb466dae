#pragma once
// Routines: C++20 coroutines run by the engine after Update each frame.
//
//   eng::Routine Blink() {
//     for (;;) {
//       co_await eng::WaitForSeconds(0.5f);        // game time
//       co_await eng::WaitForSecondsRealtime(1);   // real time, ignores timeScale
//       co_await eng::NextFrame();
//       co_await eng::WaitUntil([&] { return ready; });
//       co_await OtherRoutine();                    // runs it to its end first
//     }
//   }
//   RoutineHandle h = StartCoroutine(Blink());
//
// A started routine runs at once up to its first wait. Waits may be shared
// objects (Yielders) because the deadline is kept in the waiting routine.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/BlockPool.h"

namespace eng {

class Component;

enum class WaitKind : uint8_t { None, Frame, GameSeconds, RealSeconds, Until, While };

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double deadline = 0;
    std::function<bool()> condition;
    std::coroutine_handle<promise_type> parent;
    std::coroutine_handle<promise_type>* current = nullptr;  // the scheduler slot to update
    bool done = false;

    // Frames come from the block pool, so a game that starts routines every
    // second allocates nothing once play has warmed up.
    static void* operator new(std::size_t size) { return BlockAlloc(size); }
    static void operator delete(void* p) noexcept { BlockFree(p); }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        p.done = true;
        if (p.parent) {
          if (p.current) *p.current = p.parent;
          p.parent.promise().current = p.current;
          return p.parent;  // the awaiting routine continues in the same frame
        }
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // co_await on a nested routine: it starts at once and the caller resumes
  // when it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle caller) noexcept {
    promise_type& child = h_.promise();
    child.parent = caller;
    child.current = caller.promise().current;
    if (child.current) *child.current = h_;
    return h_;
  }
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

namespace detail {
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

// Waits `seconds` of game time (stops at timeScale 0, slows in slow motion).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::GameSeconds;
    h.promise().deadline = detail::GameTimeNow() + seconds;
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` of real time.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::RealSeconds;
    h.promise().deadline = detail::RealTimeNow() + seconds;
  }
  void await_resume() const noexcept {}
};

// Resumes in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::Frame; }
  void await_resume() const noexcept {}
};

// Resumes in the first routine phase in which the condition holds (checked
// from the next frame on).
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    h.promise().wait = WaitKind::Until;
    h.promise().condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> condition;
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    h.promise().wait = WaitKind::While;
    h.promise().condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace eng
