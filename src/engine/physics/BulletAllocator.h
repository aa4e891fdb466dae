#pragma once
// Bullet allocates and frees small blocks every step (broadphase tree nodes
// of moving bodies, collision algorithms of new pairs, solver arrays); they
// come from the engine's block pool (engine/core/BlockPool.h). Installed
// before main, ahead of any Bullet object.
#include <cstddef>

namespace eng::physics {

// True once the free lists serve Bullet (a program that sets its own
// allocator in main replaces them).
bool BulletAllocatorInstalled();

}  // namespace eng::physics
