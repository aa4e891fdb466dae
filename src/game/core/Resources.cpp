/*
 * Maps paths to template handles for one run, so a new engine starts with an empty catalog.
 */
#include "game/core/Resources.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/core/RunServices.h"

namespace game {
namespace {
// The run's catalog (its templates live in the run's engine).
struct Catalog {
  // std::less<> lets find() take a string_view without building a std::string.
  std::map<std::string, eng::Ref<eng::GameObject>, std::less<>> byPath;
};
}  // namespace

void Resources::Register(std::string_view path, eng::GameObject* prefab) {
  // Registering a path again replaces its template.
  if (Catalog* c = RunServices::Find<Catalog>()) c->byPath[std::string(path)] = prefab;
}

eng::GameObject* Resources::Load(std::string_view path) {
  Catalog* c = RunServices::Find<Catalog>();
  if (!c) return nullptr;
  auto it = c->byPath.find(path);
  // A destroyed template's entry stays in the map, but its handle then gives null.
  return it == c->byPath.end() ? nullptr : it->second.get();
}

void Resources::Clear() {
  if (Catalog* c = RunServices::Find<Catalog>()) c->byPath.clear();
}

namespace detail {
void ReportTemplateWithout(std::string_view templateName, std::string_view typeName) {
  eng::Log::Error(eng::Str("Singleton template '", templateName, "' has no ", typeName));
}
}  // namespace detail

}  // namespace game
