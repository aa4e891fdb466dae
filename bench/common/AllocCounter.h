#pragma once
// Heap allocations made by the whole benchmark program so far. Linking
// bench_alloc_counter replaces the global operator new/delete with counting
// versions; a benchmark compares the count before and after its steady-state
// frames (the target is 0 per frame).
namespace bench {
long long Allocations();
// Counts one allocation made outside operator new (a library's own allocator hook).
void CountAllocation();
}  // namespace bench
