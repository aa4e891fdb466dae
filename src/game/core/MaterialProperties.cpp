/*
 * Holds one resolver for the whole program and sends each lookup through it; installing another
 * replaces it, and an empty one makes Of return null.
 */
#include "game/core/MaterialProperties.h"

namespace game {
namespace {
MaterialProperties::Resolver& CurrentResolver() {
  static MaterialProperties::Resolver resolver;
  return resolver;
}
}  // namespace

void MaterialProperties::SetResolver(Resolver resolver) { CurrentResolver() = std::move(resolver); }

MaterialProperties* MaterialProperties::Of(eng::GameObject* object) {
  auto& r = CurrentResolver();
  return object && r ? r(*object) : nullptr;
}

}  // namespace game
