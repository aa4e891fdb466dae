/*
 * Pairs a raw play state pointer with a handle to its owning object, both kept in the run.
 */
#include "game/core/PlayState.h"

#include "engine/core/Object.h"
#include "game/core/RunServices.h"

namespace game {

namespace {
struct Registered {
  eng::RefBase owner;
  PlayState* state = nullptr;
};
}  // namespace

PlayState* PlayState::Instance() {
  Registered* r = RunServices::Find<Registered>();
  // Destroying the owner does not clear state, so the handle is tested first.
  return r && r->owner.GetObject() ? r->state : nullptr;
}

void PlayState::Register(eng::Object& owner) {
  if (Registered* r = RunServices::Find<Registered>()) {
    r->owner.Reset(&owner);
    r->state = this;
  }
}

}  // namespace game
