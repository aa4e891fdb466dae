#include "engine/core/Routine.h"

#include <array>
#include <new>

namespace eng::detail {
namespace {

// Frames are rounded up to 64-byte classes; larger ones (deep locals) use the
// heap directly, as they are rare.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

struct FreeBlock {
  FreeBlock* next;
};

struct FrameLists {
  std::array<FreeBlock*, kClasses> heads{};
  bool gone = false;  // frames freed after thread exit go straight back to the heap
  ~FrameLists() {
    for (FreeBlock*& head : heads)
      while (head) {
        FreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
    gone = true;
  }
};

FrameLists& Lists() {
  thread_local FrameLists lists;
  return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* AllocRoutineFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c == 0 || c >= kClasses) return ::operator new(size);
  FrameLists& lists = Lists();
  FreeBlock*& head = lists.heads[c];
  if (FreeBlock* b = head; b && !lists.gone) {
    head = b->next;
    return b;
  }
  return ::operator new(c * kGrain);
}

void FreeRoutineFrame(void* p, std::size_t size) noexcept {
  if (!p) return;
  const std::size_t c = ClassOf(size);
  if (c == 0 || c >= kClasses) {
    ::operator delete(p);
    return;
  }
  FrameLists& lists = Lists();
  if (lists.gone) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  FreeBlock*& head = lists.heads[c];
  b->next = head;
  head = b;
}

}  // namespace eng::detail
