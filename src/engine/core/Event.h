#pragma once
// Callback lists (the engine's multicast delegate). Listeners may be added or
// removed while the list is being invoked: removals take effect at once,
// additions from the next invocation.
#include <cstdint>
#include <deque>
#include <functional>

namespace eng {

using ListenerId = uint64_t;

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  ListenerId Add(Fn fn) {
    ListenerId id = ++nextId_;
    slots_.push_back({id, std::move(fn)});
    return id;
  }
  void Remove(ListenerId id) {
    for (auto& s : slots_) {
      if (s.id == id && s.alive) {
        s.alive = false;
        dirty_ = true;
      }
    }
    Compact();
  }
  void Clear() {
    for (auto& s : slots_) s.alive = false;
    dirty_ = true;
    Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& s : slots_) n += s.alive;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) {
    ++depth_;
    const size_t n = slots_.size();
    // Called in place, without copying (no allocation): the deque keeps
    // elements where they are when listeners are added during the call, and
    // removed ones are only flagged until the outermost call ends.
    for (size_t i = 0; i < n; ++i)
      if (slots_[i].alive) slots_[i].fn(args...);
    --depth_;
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Slot {
    ListenerId id;
    Fn fn;
    bool alive = true;
  };
  void Compact() {
    if (depth_ > 0 || !dirty_) return;
    std::erase_if(slots_, [](const Slot& s) { return !s.alive; });
    dirty_ = false;
  }
  std::deque<Slot> slots_;
  ListenerId nextId_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace eng
