#include "AllocCounter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
thread_local long long t_allocations = 0;

// Stack printing (BENCH_ALLOC_STACKS): off until the first read of the count.
std::atomic<bool> g_tracing{false};
thread_local bool t_inTrace = false;

void Write(const char* s, int n) {
  if (n > 0) (void)!write(2, s, static_cast<size_t>(n));
}

// Prints with no heap use of its own: a fixed frame buffer, dladdr and write.
void PrintStack(std::size_t bytes) {
  if (t_inTrace) return;
  t_inTrace = true;
  void* frames[40];
  const int n = backtrace(frames, 40);
  char line[600];
  Write(line, std::snprintf(line, sizeof line, "alloc %zu bytes\n", bytes));
  for (int i = 1; i < n; ++i) {
    Dl_info info{};
    if (dladdr(frames[i], &info) && info.dli_fname)
      Write(line, std::snprintf(
                      line, sizeof line, "  %s+0x%lx\n", info.dli_fname,
                      static_cast<unsigned long>(static_cast<char*>(frames[i]) - static_cast<char*>(info.dli_fbase))));
  }
  Write("\n", 1);
  t_inTrace = false;
}

void Count(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  if (g_tracing.load(std::memory_order_relaxed)) PrintStack(n);
}
}  // namespace

long long bench::Allocations() {
  if (!g_tracing.load(std::memory_order_relaxed)) {
    static const bool wanted = [] {
      const char* v = std::getenv("BENCH_ALLOC_STACKS");
      return v && *v && *v != '0';
    }();
    if (wanted) {
      // The first backtrace loads the unwinder, which allocates: do it now.
      void* warm[4];
      t_inTrace = true;
      (void)backtrace(warm, 4);
      t_inTrace = false;
      g_tracing.store(true, std::memory_order_relaxed);
    }
  }
  if (g_tracing.load(std::memory_order_relaxed)) {
    // Marks where the benchmark read the count, so stacks can be told apart by phase.
    static int reads = 0;
    char line[64];
    Write(line, std::snprintf(line, sizeof line, "count read %d\n\n", ++reads));
  }
  return g_allocations.load(std::memory_order_relaxed);
}
long long bench::ThreadAllocations() { return t_allocations; }

void bench::CountAllocation() { Count(0); }

// GCC takes the malloc/free pairs below for mismatches; they are the
// replacement functions themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  Count(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  Count(n);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// Over-aligned types (16-byte maths, some library classes) come here.
void* operator new(std::size_t n, std::align_val_t a) {
  Count(n);
  const std::size_t al = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return operator new(n, a);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept {
  return operator new(n, a, t);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
