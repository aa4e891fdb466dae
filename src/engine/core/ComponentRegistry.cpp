#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <map>

namespace eng {
namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& factories() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> m;
  return m;
}
}  // namespace

void ComponentRegistry::Register(std::string_view typeName, Factory factory) {
  factories()[std::string(typeName)] = factory;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
  auto it = factories().find(typeName);
  return it == factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view typeName) { return factories().contains(typeName); }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : factories()) out.push_back(k);
  return out;
}

}  // namespace eng
