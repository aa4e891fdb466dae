#pragma once
// Callback lists (the engine's multicast delegate). Listeners may be added or
// removed while the list is being invoked: removals take effect at once,
// additions from the next invocation.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace eng {

using ListenerId = uint64_t;

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  Event() = default;
  // A copy has the same listeners (a cloned component keeps its wiring).
  Event(const Event& o)
      : slots_(o.slots_ ? std::make_unique<std::deque<Slot>>(*o.slots_) : nullptr),
        nextId_(o.nextId_),
        depth_(o.depth_),
        dirty_(o.dirty_) {}
  Event& operator=(const Event& o) {
    if (this != &o) {
      slots_ = o.slots_ ? std::make_unique<std::deque<Slot>>(*o.slots_) : nullptr;
      nextId_ = o.nextId_;
      depth_ = o.depth_;
      dirty_ = o.dirty_;
    }
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  ListenerId Add(Fn fn) {
    ListenerId id = ++nextId_;
    if (!slots_) slots_ = std::make_unique<std::deque<Slot>>();
    slots_->push_back({id, std::move(fn)});
    return id;
  }
  void Remove(ListenerId id) {
    if (!slots_) return;
    for (auto& s : *slots_) {
      if (s.id == id && s.alive) {
        s.alive = false;
        dirty_ = true;
      }
    }
    Compact();
  }
  void Clear() {
    if (!slots_) return;
    for (auto& s : *slots_) s.alive = false;
    dirty_ = true;
    Compact();
  }
  size_t Count() const {
    size_t n = 0;
    if (slots_)
      for (auto& s : *slots_) n += s.alive;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) {
    if (!slots_) return;
    ++depth_;
    std::deque<Slot>& slots = *slots_;
    const size_t n = slots.size();
    // Called in place, without copying (no allocation): the deque keeps
    // elements where they are when listeners are added during the call, and
    // removed ones are only flagged until the outermost call ends.
    for (size_t i = 0; i < n; ++i)
      if (slots[i].alive) slots[i].fn(args...);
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
    if (depth_ > 0 || !dirty_ || !slots_) return;
    std::erase_if(*slots_, [](const Slot& s) { return !s.alive; });
    dirty_ = false;
  }
  // Made by the first listener: an empty deque allocates, and most events
  // of a cloned object never get one.
  std::unique_ptr<std::deque<Slot>> slots_;
  ListenerId nextId_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace eng
