/*
 * Reads a configuration text as a boolean by lower-casing it and looking it up in two fixed word
 * sets.
 */
#include "platform/RemoteConfigService.h"

#include <cctype>
#include <set>

namespace platform {
namespace {

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

bool ConfigValue::BooleanValue(bool* ok) const {
  static const std::set<std::string> kTrue{"1", "true", "t", "yes", "y", "on"};
  static const std::set<std::string> kFalse{"0", "false", "f", "no", "n", "off", ""};
  const std::string v = Lower(StringValue);
  if (ok) *ok = kTrue.count(v) || kFalse.count(v);
  // Text in neither set also gives false, so only `ok` tells "maybe" from "off".
  return kTrue.count(v) > 0;
}

}  // namespace platform
