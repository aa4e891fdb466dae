/*
 * Maps paths to template handles in one program-wide catalog; registering a path again replaces
 * its earlier entry.
 */
#include "game/core/Resources.h"

#include <map>

namespace game {
namespace {
// The std::less<> comparator lets Load search by string_view without building a std::string.
std::map<std::string, eng::Ref<eng::GameObject>, std::less<>>& Catalog() {
  static std::map<std::string, eng::Ref<eng::GameObject>, std::less<>> catalog;
  return catalog;
}
}  // namespace

void Resources::Register(std::string_view path, eng::GameObject* prefab) { Catalog()[std::string(path)] = prefab; }

eng::GameObject* Resources::Load(std::string_view path) {
  auto it = Catalog().find(path);
  return it == Catalog().end() ? nullptr : it->second.get();
}

void Resources::Clear() { Catalog().clear(); }

}  // namespace game
