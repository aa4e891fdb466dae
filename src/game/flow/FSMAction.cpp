/*
 * Turns an action's run-time type into a short class name for log messages.
 */
#include "game/flow/FSMAction.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace game {

std::string FSMAction::ToString() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter. If it fails, the
  // mangled name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string full = status == 0 && demangled ? demangled.get() : mangled;
  // Drop the namespace, but not qualifiers inside template arguments.
  size_t end = full.find('<');
  // For "game::Foo<a::B>" the search runs backwards from the '<', finds the "::" after game, and
  // leaves "Foo<a::B>".
  size_t cut = full.rfind("::", end == std::string::npos ? std::string::npos : end);
  return cut == std::string::npos ? full : full.substr(cut + 2);
}

}  // namespace game
