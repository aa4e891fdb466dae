#pragma once
// SQLite's heap calls served from kept blocks.
//
// Every statement SQLite runs frees its registers and cursors when it ends,
// and the next run allocates them again; a build without lookaside memory
// (the system library on Debian is one) sends each of those to the heap, so
// every preference write costs a few heap calls. Installed before SQLite
// starts, this allocator keeps freed blocks in free lists by size class and
// hands them out again: once a write has run, later writes of the same shape
// take nothing from the heap. Kept memory is capped (kKeptBytesLimit); blocks
// over kLargestBlock go to the heap and back directly.
//
// Thread safe (SQLite may be used from any thread).
#include <cstddef>
#include <cstdint>

namespace eng::sqlite_blocks {

inline constexpr size_t kLargestBlock = 64 * 1024;
inline constexpr size_t kKeptBytesLimit = 4 * 1024 * 1024;

// Puts the pool in front of SQLite's current allocator (whatever
// SQLITE_CONFIG_MALLOC set before, the system one by default). Only possible
// before SQLite initialises; later calls, and calls once installed, do
// nothing. Answers whether the pool is in place.
bool Install();
bool Installed();

// Blocks taken from the underlying allocator since start (for tests and
// benchmarks: a steady state takes none).
uint64_t HeapFetches();

}  // namespace eng::sqlite_blocks
