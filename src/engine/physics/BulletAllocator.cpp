#include "engine/physics/BulletAllocator.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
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

void ReserveForBodies(int bodies) {
  if (bodies <= 0) return;
  const auto n = static_cast<std::size_t>(bodies);
  BlockReserve(sizeof(btRigidBody), n);
  // Per new pair: the arrays of child algorithms and manifolds (a few
  // pointers each).
  BlockReserve(32, 2 * n);
  BlockReserve(64, 2 * n);
}

}  // namespace eng::physics
