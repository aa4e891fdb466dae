#pragma once
// Small blocks for what is made and dropped all through play (Bullet's
// broadphase nodes and collision algorithms, routine frames): power-of-two
// free lists refilled in slabs that grow by half of what a size has made, so
// steady play asks the heap for nothing once the lists hold the peak. Slabs
// come from ::operator new and live as long as the process. Thread-safe.
#include <cstddef>

namespace eng {

void* BlockAlloc(std::size_t n);
// A block from BlockAlloc (or null).
void BlockFree(void* p) noexcept;
// Fills the free list of blocks of `n` bytes to at least `count` blocks, so
// that many can be taken without a heap call (a level reserves what it will
// take while it plays).
void BlockReserve(std::size_t n, std::size_t count);
// Heap calls made for the free lists so far; flat in steady play.
std::size_t BlockPoolHeapCalls();

}  // namespace eng
