#include "engine/physics/BulletAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/BlockPool.h"

namespace eng::physics {
namespace {

void* Alloc(std::size_t n) { return BlockAlloc(n); }
void Free(void* p) { BlockFree(p); }

// Runs during static initialisation, before any Bullet object exists.
const bool g_installed = [] {
  btAlignedAllocSetCustom(Alloc, Free);
  return true;
}();

}  // namespace

bool BulletAllocatorInstalled() { return g_installed; }

}  // namespace eng::physics
