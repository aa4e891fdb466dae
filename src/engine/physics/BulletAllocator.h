#pragma once
// Bullet allocates and frees small blocks every step (broadphase tree nodes
// of moving bodies, collision algorithms of new pairs, solver arrays). These
// go through per-size free lists refilled in slabs, so steady play asks the
// heap for nothing once those lists hold the scene's peak. Installed before
// main, ahead of any Bullet object; slabs come from ::operator new and are
// kept for the life of the process.
#include <cstddef>

namespace eng::physics {

// True once the free lists serve Bullet (a program that sets its own
// allocator in main replaces them).
bool BulletAllocatorInstalled();
// Heap calls made for Bullet's free lists so far; flat in steady play.
std::size_t BulletHeapCalls();

}  // namespace eng::physics
