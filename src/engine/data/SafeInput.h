#pragma once
// Reading data that comes from outside the program: stored values, shipped
// tables and levels, downloaded answers, files a user may have replaced.
//
// Rules:
// - Nothing here throws. Every failure is false plus a reason fit for a log
//   line.
// - JSON nesting is capped before parsing (kMaxJsonDepth): deep documents are
//   refused cheaply, so no later recursive walk (copy, compare, dump) can run
//   out of stack.
// - Numbers that overflow a double (1e400), bad UTF-8 and every other error
//   the JSON library can raise come back as a failed parse.
// - Files are read through eng::ReadFileLimited (engine/core/Files.h).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Files.h"  // ReadFileLimited, for the readers of files

namespace eng {

// Deepest array/object nesting any reader accepts. Our own files stay below 16.
inline constexpr int kMaxJsonDepth = 64;

// True when no array or object in `text` nests deeper than `maxDepth`
// (brackets inside strings do not count). Linear, no allocation.
bool JsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// Parses `text` into `out`; false (out untouched) with the reason in `error`.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error = nullptr, int maxDepth = kMaxJsonDepth);
bool ParseJson(std::string_view text, nlohmann::ordered_json& out, std::string* error = nullptr,
               int maxDepth = kMaxJsonDepth);

}  // namespace eng
