/*
 * Maps type names to a factory and a type test, held in one table that lives for the whole run.
 * Register fills it; Create and IsA look names up in it.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <map>

namespace eng {
namespace {
struct Entry {
  ComponentRegistry::Factory factory;
  ComponentRegistry::IsAFn isA;
};
// Built on first use, so registering works during static initialisation too.
std::map<std::string, Entry, std::less<>>& factories() {
  static std::map<std::string, Entry, std::less<>> m;
  return m;
}
}  // namespace

void ComponentRegistry::Register(std::string_view typeName, Factory factory, IsAFn isA) {
  // A name registered twice keeps the later entry.
  factories()[std::string(typeName)] = {factory, isA};
}

bool ComponentRegistry::IsA(std::string_view typeName, const Component* c) {
  if (!c) return false;
  auto it = factories().find(typeName);
  // Without a test the names must be equal, so a derived type does not match.
  if (it == factories().end() || !it->second.isA) return typeName == c->TypeName();
  return it->second.isA(c);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
  auto it = factories().find(typeName);
  return it == factories().end() || !it->second.factory ? nullptr : it->second.factory();
}

bool ComponentRegistry::Has(std::string_view typeName) { return factories().contains(typeName); }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : factories()) out.push_back(k);
  return out;
}

}  // namespace eng
