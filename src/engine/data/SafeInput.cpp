/*
 * Turns JSON text into a value in two steps that both overloads share through one template: a
 * bracket count that refuses deep nesting, then the library's parse with its exceptions caught and
 * returned as false.
 */
#include "engine/data/SafeInput.h"

namespace eng {

bool JsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is consumed here, so an escaped quote does not end the
      // string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 1, [[1]] fails at its second bracket, where depth becomes 2.
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

namespace {
template <class J>
bool ParseAny(std::string_view text, J& out, std::string* error, int maxDepth) {
  if (!JsonDepthWithin(text, maxDepth)) {
    if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
  try {
    // Assigned only after parse returns, so a throw leaves out as it was.
    out = J::parse(text.begin(), text.end());
    return true;
  } catch (const std::exception& e) {
    // parse_error, out_of_range (number overflow), type_error (bad UTF-8), ...
    if (error) {
      std::string what = e.what();
      // Cuts the library's bracketed exception id from the front of the message.
      const size_t cut = what.find("] ");
      *error = "not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2));
    }
    return false;
  }
}
}  // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error, int maxDepth) {
  return ParseAny(text, out, error, maxDepth);
}
bool ParseJson(std::string_view text, nlohmann::ordered_json& out, std::string* error, int maxDepth) {
  return ParseAny(text, out, error, maxDepth);
}

}  // namespace eng
