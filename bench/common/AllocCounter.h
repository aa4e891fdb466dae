#pragma once
// Heap allocations made by the whole benchmark program so far. Linking
// bench_alloc_counter replaces the global operator new/delete with counting
// versions; a benchmark compares the count before and after its steady-state
// frames (the target is 0 per frame).
//
// With BENCH_ALLOC_STACKS=1 in the environment, every allocation made after
// the benchmark first reads the count (the start of its steady state) prints
// its call stack to stderr as module+offset lines; bench/common/alloc_stacks.sh
// runs a benchmark that way and names and tallies the stacks.
namespace bench {
long long Allocations();
// Those made by the calling thread only (a worker's loading is not the frame's).
long long ThreadAllocations();
// Counts one allocation made outside operator new (a library's own allocator hook).
void CountAllocation();
}  // namespace bench
