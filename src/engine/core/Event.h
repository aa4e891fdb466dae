#pragma once
// Callback lists (the engine's multicast delegate). Listeners may be added or
// removed while the list is being invoked: removals take effect at once,
// additions from the next invocation.
#include <cstdint>
#include <functional>
#include <vector>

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
      if (s.id == id) {
        s.fn = nullptr;
        dirty_ = true;
      }
    }
    Compact();
  }
  void Clear() {
    for (auto& s : slots_) s.fn = nullptr;
    dirty_ = true;
    Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& s : slots_) n += s.fn != nullptr;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) {
    ++depth_;
    const size_t n = slots_.size();
    for (size_t i = 0; i < n; ++i) {
      if (slots_[i].fn) {
        // Copy: the listener may remove itself while it runs.
        auto fn = slots_[i].fn;
        fn(args...);
      }
    }
    --depth_;
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Slot {
    ListenerId id;
    Fn fn;
  };
  void Compact() {
    if (depth_ > 0 || !dirty_) return;
    std::erase_if(slots_, [](const Slot& s) { return !s.fn; });
    dirty_ = false;
  }
  std::vector<Slot> slots_;
  ListenerId nextId_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace eng
