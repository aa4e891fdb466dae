#include "engine/core/BlockPool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <new>

namespace eng {
namespace {

// Power-of-two classes from 32 B to 1 MiB; larger blocks go to the heap as
// they are. The header keeps the class so a block returns to its own list.
constexpr std::size_t kHeader = 16;
constexpr int kMinShift = 5;
constexpr int kMaxShift = 20;
constexpr std::uint32_t kDirect = 0xffffffffu;

struct Header {
  std::uint32_t cls;
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
  FreeBlock* next;
};

struct Slab {
  Slab* next;
};
constexpr std::size_t kSlabHeader = 16;
static_assert(sizeof(Slab) <= kSlabHeader);
// A list that runs dry is refilled with half as many blocks as it has made
// (at least 16, at most 256 KiB a slab), so a scene's peak is reached in a few
// heap calls and later peaks rarely need one.
constexpr std::size_t kMinBatch = 16;
constexpr std::size_t kSlabBytes = 256 * 1024;

struct Lists {
  std::mutex mu;  // the game runs on one thread, but loads and workers may allocate too
  std::array<FreeBlock*, kMaxShift + 1> heads{};
  std::array<std::size_t, kMaxShift + 1> made{};
  std::array<std::size_t, kMaxShift + 1> free{};  // blocks on each list
  Slab* slabs = nullptr;
  std::size_t heapCalls = 0;

  void Refill(int cls, std::size_t atLeast = 0) {
    const std::size_t stride = kHeader + (std::size_t{1} << cls);
    const std::size_t cap = std::max<std::size_t>(1, (kSlabBytes - kSlabHeader) / stride);
    const std::size_t want = std::max({kMinBatch, made[static_cast<std::size_t>(cls)] / 2, atLeast});
    const std::size_t batch = std::min(want, cap);
    char* raw = static_cast<char*>(::operator new(kSlabHeader + batch * stride));
    ++heapCalls;
    auto* slab = reinterpret_cast<Slab*>(raw);
    slab->next = slabs;
    slabs = slab;
    FreeBlock*& head = heads[static_cast<std::size_t>(cls)];
    for (std::size_t i = 0; i < batch; ++i) {
      char* block = raw + kSlabHeader + i * stride;
      reinterpret_cast<Header*>(block)->cls = static_cast<std::uint32_t>(cls);
      auto* b = reinterpret_cast<FreeBlock*>(block + kHeader);
      b->next = head;
      head = b;
    }
    made[static_cast<std::size_t>(cls)] += batch;
    free[static_cast<std::size_t>(cls)] += batch;
  }
};

// Never destroyed: objects with static lifetime may still be freed during
// exit, and their blocks must stay valid until the process ends.
Lists& Pool() {
  static Lists* lists = new Lists;
  return *lists;
}

int ClassOf(std::size_t n) {
  int shift = kMinShift;
  while (shift <= kMaxShift && (std::size_t{1} << shift) < n) ++shift;
  return shift;
}

void* DirectAlloc(std::size_t n) {
  char* raw = static_cast<char*>(::operator new(n + kHeader));
  reinterpret_cast<Header*>(raw)->cls = kDirect;
  return raw + kHeader;
}

}  // namespace

void* BlockAlloc(std::size_t n) {
  const int cls = ClassOf(n);
  if (cls > kMaxShift) return DirectAlloc(n);
  Lists& lists = Pool();
  std::lock_guard lock(lists.mu);
  FreeBlock*& head = lists.heads[static_cast<std::size_t>(cls)];
  if (!head) lists.Refill(cls);
  FreeBlock* b = head;
  head = b->next;
  --lists.free[static_cast<std::size_t>(cls)];
  return b;
}

void BlockFree(void* p) noexcept {
  if (!p) return;
  char* raw = static_cast<char*>(p) - kHeader;
  const std::uint32_t cls = reinterpret_cast<Header*>(raw)->cls;
  if (cls == kDirect) {
    ::operator delete(raw);
    return;
  }
  Lists& lists = Pool();
  std::lock_guard lock(lists.mu);
  auto* b = static_cast<FreeBlock*>(p);
  FreeBlock*& head = lists.heads[cls];
  b->next = head;
  head = b;
  ++lists.free[cls];
}

void BlockReserve(std::size_t n, std::size_t count) {
  const int cls = ClassOf(n);
  if (cls > kMaxShift) return;
  Lists& lists = Pool();
  std::lock_guard lock(lists.mu);
  const auto c = static_cast<std::size_t>(cls);
  while (lists.free[c] < count) lists.Refill(cls, count - lists.free[c]);
}

std::size_t BlockPoolHeapCalls() {
  Lists& lists = Pool();
  std::lock_guard lock(lists.mu);
  return lists.heapCalls;
}

}  // namespace eng
