/*
 * Stores a resolver in the run and asks it afresh on each lookup.
 */
#include "game/core/MaterialProperties.h"

#include "game/core/RunServices.h"

namespace game {
namespace {
// The run's resolver.
struct Current {
  MaterialProperties::Resolver resolver;
};
}  // namespace

void MaterialProperties::SetResolver(Resolver resolver) {
  if (Current* c = RunServices::Find<Current>()) c->resolver = std::move(resolver);
}

MaterialProperties* MaterialProperties::Of(eng::GameObject* object) {
  Current* c = RunServices::Find<Current>();
  // The resolver is tested first because calling an empty std::function throws.
  return object && c && c->resolver ? c->resolver(*object) : nullptr;
}

}  // namespace game
