/*
 * Matches one message by name and despawns the object; other messages return false and leave the
 * object alone.
 */
#include "game/core/AutoDestructorFX.h"

#include "game/core/SimplePool.h"

namespace game {

void AutoDestructorFX::OnParticleSystemStopped() { SimplePool::Despawn(gameObject()); }

bool AutoDestructorFX::OnMessage(std::string_view message, const eng::MessageArg&) {
  if (message != "OnParticleSystemStopped") return false;
  OnParticleSystemStopped();
  return true;
}

}  // namespace game
