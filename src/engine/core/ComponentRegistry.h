#pragma once
// Component types by name, for building objects from data (level scenes,
// field overrides). Modules register their types once at start-up with an
// explicit call (static registration objects would be dropped by the linker
// from static libraries).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  using IsAFn = bool (*)(const Component*);

  static void Register(std::string_view typeName, Factory factory, IsAFn isA = nullptr);
  template <class T>
  static void Register() {
    Register(
        T::kTypeName, [] { return std::unique_ptr<Component>(new T()); },
        [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
  }
  // Whether `c` is of the registered type or derives from it.
  static bool IsA(std::string_view typeName, const Component* c);
  // Null when the type is unknown.
  static std::unique_ptr<Component> Create(std::string_view typeName);
  static bool Has(std::string_view typeName);
  static std::vector<std::string> Names();
};

}  // namespace eng
