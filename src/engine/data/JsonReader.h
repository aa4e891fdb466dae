#pragma once
// The strict reader for JSON the program did not write in this run: settings,
// designer tables, stored schedules and sessions, downloaded feeds, records.
//
//   std::string error;
//   bool ok = eng::ReadJson(text, {.maxBytes = 1 << 20}, [&](const eng::JsonIn& root) {
//     root.OnlyKeys({"levels"});                  // where the format is ours
//     const eng::JsonIn levels = root["levels"];  // missing: a fault
//     for (size_t i = 0; i < levels.Size(100); ++i)
//       spawnX = levels[i]["spawn"]["x"].Number(-1000, 1000);
//   }, &error);
//   // error: "levels[3].spawn.x: expected a number from -1000 to 1000, found 5000"
//
// A fault names the value by its path and stops the reading (JsonIn throws a
// JsonFault, which ReadJson turns into false plus the text). Text larger than
// the byte limit or nested deeper than the depth limit is refused before it
// is parsed. Enumerations are read by name.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data/SafeInput.h"

namespace eng {

struct JsonFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Longest string JsonIn::String takes unless told otherwise.
inline constexpr size_t kMaxJsonString = 4096;

// Over nlohmann::json (JsonIn) or nlohmann::ordered_json (OrderedJsonIn,
// for documents whose member order means something).
template <class Json>
class BasicJsonIn {
 public:
  // `path` names `j` in messages ("" for a document's root).
  BasicJsonIn(const Json& j, std::string path) : j_(j), path_(std::move(path)) {}

  const Json& value() const { return j_; }
  const std::string& path() const { return path_; }
  // "a string", "an integer", ...: for messages.
  static std::string_view KindOf(const Json& j);

  // Throws a JsonFault "<path>: <message>".
  [[noreturn]] void Fail(std::string_view message) const;

  bool IsNull() const { return j_.is_null(); }
  void RequireObject() const;
  // The member `key`; a fault when missing.
  BasicJsonIn operator[](const char* key) const;
  // The member `key`, or nothing when missing (or null, with nullIsMissing).
  std::optional<BasicJsonIn> Find(const char* key, bool nullIsMissing = false) const;
  // Element `i` of an array (call Size first).
  BasicJsonIn operator[](size_t i) const;
  // The length of an array holding from `atLeast` to `atMost` elements.
  size_t Size(size_t atMost, size_t atLeast = 0) const;
  // Every member's key must be one of `keys` (catches misspelt keys).
  void OnlyKeys(std::initializer_list<std::string_view> keys) const;
  // Calls fn(key, value) for every member of an object.
  void ForEachMember(const std::function<void(const std::string&, const BasicJsonIn&)>& fn) const;

  bool Bool() const;
  int64_t Int(int64_t min = INT64_MIN, int64_t max = INT64_MAX) const;
  int Int32(int min = INT32_MIN, int max = INT32_MAX) const { return static_cast<int>(Int(min, max)); }
  // Any integer from 0 to UINT64_MAX (seeds, hashes).
  uint64_t Unsigned() const;
  double Number(double min = -1.7976931348623157e308, double max = 1.7976931348623157e308) const;
  std::string String(size_t maxBytes = kMaxJsonString) const;

  // A member of an enumeration written by its name.
  template <class E>
  E Enum(std::initializer_list<std::pair<std::string_view, E>> names) const {
    if (j_.is_string()) {
      for (auto& [n, e] : names)
        if (j_.template get_ref<const std::string&>() == n) return e;
    }
    std::string known;
    for (auto& [n, e] : names) (known += known.empty() ? "" : ", ") += n;
    Fail("expected one of " + known + ", found " + Shown());
  }

  // Path of a member or an element below this value.
  std::string PathOf(std::string_view key) const;
  std::string PathOf(size_t i) const { return path_ + "[" + std::to_string(i) + "]"; }

 private:
  std::string Shown() const;
  const Json& j_;
  std::string path_;
};

extern template class BasicJsonIn<nlohmann::json>;
extern template class BasicJsonIn<nlohmann::ordered_json>;
using JsonIn = BasicJsonIn<nlohmann::json>;
using OrderedJsonIn = BasicJsonIn<nlohmann::ordered_json>;

struct JsonLimits {
  uint64_t maxBytes = 1u << 20;
  int maxDepth = kMaxJsonDepth;
};

// Parses `text` within the limits and calls `read` on its root. False, with
// "<path>: <what is wrong>" (or the parse error) in `error`, when the text is
// refused or `read` met a fault.
bool ReadJson(std::string_view text, const JsonLimits& limits, const std::function<void(const JsonIn&)>& read,
              std::string* error = nullptr);

// Runs `read` on a value already parsed: false with the fault in `error`.
bool ReadJsonValue(const JsonIn& value, const std::function<void(const JsonIn&)>& read, std::string* error = nullptr);

}  // namespace eng
