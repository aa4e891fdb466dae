#include "engine/data/SqliteBlocks.h"

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace eng::sqlite_blocks {
namespace {

// Each block starts with its usable size (SQLite asks for it often); the
// caller's memory follows, 8-byte aligned as SQLite requires.
constexpr size_t kHeader = 8;
constexpr int kNoClass = -1;

// Classes step by halves of powers of two (16, 24, 32, 48, ...), so a page
// of the page cache (4 KiB plus its header) wastes little.
constexpr int kClasses = 2 * 13;  // 16 B .. 64 KiB
size_t ClassSize(int c) {
  const size_t base = size_t{16} << (c / 2);
  return c % 2 ? base + base / 2 : base;
}
int ClassOf(size_t n) {
  for (int c = 0; c < kClasses; ++c)
    if (n <= ClassSize(c)) return c;
  return kNoClass;
}

constexpr size_t kStockedUpTo = 1024;
constexpr int kStockPerClass = 32;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex mutex;
  sqlite3_mem_methods under{};
  std::array<FreeBlock*, kClasses> free{};
  size_t keptBytes = 0;
  std::atomic<uint64_t> fetches{0};
  bool installed = false;
};
// Never destroyed: SQLite may free blocks while the program exits.
Pool& pool() {
  static Pool& p = *new Pool;
  return p;
}

uint64_t& SizeOf(void* user) { return *reinterpret_cast<uint64_t*>(static_cast<char*>(user) - kHeader); }

void* Fetch(size_t usable) {
  Pool& p = pool();
  if (usable > static_cast<size_t>(INT_MAX) - kHeader) return nullptr;
  p.fetches.fetch_add(1, std::memory_order_relaxed);
  void* raw = p.under.xMalloc(static_cast<int>(usable + kHeader));
  if (!raw) return nullptr;
  void* user = static_cast<char*>(raw) + kHeader;
  SizeOf(user) = usable;
  return user;
}

void* Malloc(int n) {
  if (n <= 0) return nullptr;
  const int c = ClassOf(static_cast<size_t>(n));
  if (c == kNoClass) return Fetch(static_cast<size_t>(n));
  Pool& p = pool();
  {
    std::lock_guard lock(p.mutex);
    if (FreeBlock* b = p.free[c]) {
      p.free[c] = b->next;
      p.keptBytes -= ClassSize(c);
      return b;
    }
  }
  return Fetch(ClassSize(c));
}

void Free(void* user) {
  if (!user) return;
  Pool& p = pool();
  const size_t size = SizeOf(user);
  const int c = ClassOf(size);
  if (c != kNoClass && ClassSize(c) == size) {
    std::lock_guard lock(p.mutex);
    if (p.keptBytes + size <= kKeptBytesLimit) {
      auto* b = static_cast<FreeBlock*>(user);
      b->next = p.free[c];
      p.free[c] = b;
      p.keptBytes += size;
      return;
    }
  }
  p.under.xFree(static_cast<char*>(user) - kHeader);
}

int Size(void* user) { return user ? static_cast<int>(SizeOf(user)) : 0; }

void* Realloc(void* user, int n) {
  if (!user) return Malloc(n);
  if (n <= 0) {
    Free(user);
    return nullptr;
  }
  const size_t have = SizeOf(user);
  if (static_cast<size_t>(n) <= have) return user;
  void* grown = Malloc(n);
  if (!grown) return nullptr;  // SQLite keeps the old block on failure
  std::memcpy(grown, user, have);
  Free(user);
  return grown;
}

int Roundup(int n) {
  const int c = ClassOf(static_cast<size_t>(n));
  return c == kNoClass ? (n + 7) & ~7 : static_cast<int>(ClassSize(c));
}

int Init(void*) {
  Pool& p = pool();
  return p.under.xInit ? p.under.xInit(p.under.pAppData) : SQLITE_OK;
}
void Shutdown(void*) {
  Pool& p = pool();
  if (p.under.xShutdown) p.under.xShutdown(p.under.pAppData);
}

}  // namespace

bool Install() {
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  if (p.installed) return true;
  sqlite3_mem_methods under{};
  if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &under) != SQLITE_OK) return false;
  static const sqlite3_mem_methods kPooled = {Malloc, Free, Realloc, Size, Roundup, Init, Shutdown, nullptr};
  p.under = under;
  if (sqlite3_config(SQLITE_CONFIG_MALLOC, &kPooled) != SQLITE_OK) return false;  // SQLite already started
  p.installed = true;
  // Spare blocks of the sizes a statement's run takes, so a write that holds
  // one more of them than the ones before (a first write of a new shape
  // during play) finds it kept. SQLite keeps some small blocks for good
  // (cached values), so eight a class ran out by the first reward save of a
  // level; 32 a class is about 130 KiB.
  for (int c = 0; c < kClasses && ClassSize(c) <= kStockedUpTo; ++c) {
    for (int i = 0; i < kStockPerClass; ++i) {
      void* raw = under.xMalloc(static_cast<int>(ClassSize(c) + kHeader));
      if (!raw) break;
      auto* b = reinterpret_cast<FreeBlock*>(static_cast<char*>(raw) + kHeader);
      SizeOf(b) = ClassSize(c);
      b->next = p.free[c];
      p.free[c] = b;
      p.keptBytes += ClassSize(c);
    }
  }
  return true;
}

bool Installed() {
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  return p.installed;
}

uint64_t HeapFetches() { return pool().fetches.load(std::memory_order_relaxed); }

}  // namespace eng::sqlite_blocks
