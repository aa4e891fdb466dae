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

// Reserves blocks for `bodies` rigid bodies and the pair bookkeeping of
// their first contacts, so bodies that enter the world during play (a
// building's bricks) take no heap call. A level calls it when it loads.
void ReserveForBodies(int bodies);

}  // namespace eng::physics
