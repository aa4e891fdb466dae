/*
 * Reads parsed JSON through views that check the kind and range of a value before handing it out.
 * Stepping to a member or element makes a new view with a longer path, and a failed check throws a
 * JsonFault that starts with that path. ReadJson() limits the size, parses the text and passes the
 * root view to the caller's function; ReadJsonValue() turns what is thrown there into false and an
 * error text.
 */
#include "engine/data/JsonReader.h"

#include <cmath>

namespace eng {

// The phrases are worded to follow "found" in a message. A value such as 3.0 is stored as a float,
// so it counts as having a fraction.
template <class Json>
std::string_view BasicJsonIn<Json>::KindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number with a fraction";
    default: return "an unreadable value";
  }
}

// Always throws; the callers rely on this and use the value right after their check without a
// return.
template <class Json>
void BasicJsonIn<Json>::Fail(std::string_view message) const {
  throw JsonFault((path_.empty() ? std::string("the document") : path_) + ": " + std::string(message));
}

// Keeps messages short: a string of up to 40 bytes is quoted, while a longer one, an array or an
// object is named by its kind.
template <class Json>
std::string BasicJsonIn<Json>::Shown() const {
  if (j_.is_number() || j_.is_boolean()) return j_.dump();
  if (j_.is_string() && j_.template get_ref<const std::string&>().size() <= 40) return j_.dump();
  return std::string(KindOf(j_));
}

template <class Json>
std::string BasicJsonIn<Json>::PathOf(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

template <class Json>
void BasicJsonIn<Json>::RequireObject() const {
  if (!j_.is_object()) Fail("expected an object, found " + std::string(KindOf(j_)));
}

template <class Json>
BasicJsonIn<Json> BasicJsonIn<Json>::operator[](const char* key) const {
  RequireObject();
  auto it = j_.find(key);
  if (it == j_.end()) Fail("missing key \"" + std::string(key) + "\"");
  return BasicJsonIn(*it, PathOf(key));
}

// Only absence gives an empty result; a value that is not an object is still a fault. With
// `nullIsMissing` a key holding null counts as absent.
template <class Json>
std::optional<BasicJsonIn<Json>> BasicJsonIn<Json>::Find(const char* key, bool nullIsMissing) const {
  RequireObject();
  auto it = j_.find(key);
  if (it == j_.end() || (nullIsMissing && it->is_null())) return std::nullopt;
  return BasicJsonIn(*it, PathOf(key));
}

template <class Json>
BasicJsonIn<Json> BasicJsonIn<Json>::operator[](size_t i) const {
  // A value that is not an array fails here too, before the index is used on it.
  if (!j_.is_array() || i >= j_.size()) Fail("no element " + std::to_string(i));
  return BasicJsonIn(j_[i], PathOf(i));
}

template <class Json>
size_t BasicJsonIn<Json>::Size(size_t atMost, size_t atLeast) const {
  if (!j_.is_array()) Fail("expected an array, found " + std::string(KindOf(j_)));
  if (j_.size() < atLeast)
    Fail("expected at least " + std::to_string(atLeast) + (atLeast == 1 ? " entry" : " entries") + ", found " +
         std::to_string(j_.size()));
  if (j_.size() > atMost)
    Fail("expected at most " + std::to_string(atMost) + " entries, found " + std::to_string(j_.size()));
  return j_.size();
}

// Stops at the first key outside the list and puts that key in the path. Listed keys that are
// absent are not reported.
template <class Json>
void BasicJsonIn<Json>::OnlyKeys(std::initializer_list<std::string_view> keys) const {
  RequireObject();
  for (auto it = j_.begin(); it != j_.end(); ++it) {
    bool known = false;
    for (std::string_view k : keys) known |= it.key() == k;
    if (!known) BasicJsonIn(*it, PathOf(it.key())).Fail("unknown key");
  }
}

// Members come in the order of the JSON type: sorted by key for json, as inserted for
// ordered_json. A throw from `fn` ends the walk.
template <class Json>
void BasicJsonIn<Json>::ForEachMember(const std::function<void(const std::string&, const BasicJsonIn&)>& fn) const {
  RequireObject();
  for (auto it = j_.begin(); it != j_.end(); ++it) fn(it.key(), BasicJsonIn(*it, PathOf(it.key())));
}

template <class Json>
bool BasicJsonIn<Json>::Bool() const {
  if (!j_.is_boolean()) Fail("expected true or false, found " + Shown());
  return j_.template get<bool>();
}

template <class Json>
int64_t BasicJsonIn<Json>::Int(int64_t min, int64_t max) const {
  if (!j_.is_number_integer()) Fail("expected an integer, found " + Shown());
  // An unsigned value above INT64_MAX would wrap when read as signed: 9223372036854775808 would
  // turn negative and could pass a range check. It is refused whatever `max` is.
  const bool huge = j_.is_number_unsigned() && j_.template get<uint64_t>() > static_cast<uint64_t>(INT64_MAX);
  const int64_t v = huge ? INT64_MAX : j_.template get<int64_t>();
  if (huge || v < min || v > max)
    Fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", found " + j_.dump());
  return v;
}

// The parser stores non-negative integers as unsigned, so -1 fails here. A value built in code
// from a signed int fails as well, even when positive.
template <class Json>
uint64_t BasicJsonIn<Json>::Unsigned() const {
  if (!j_.is_number_unsigned()) Fail("expected a non-negative integer, found " + Shown());
  return j_.template get<uint64_t>();
}

template <class Json>
double BasicJsonIn<Json>::Number(double min, double max) const {
  if (!j_.is_number()) Fail("expected a number, found " + Shown());
  const double v = j_.template get<double>();
  // NaN compares false with both bounds, so it needs the isfinite test. Integers are accepted and
  // converted.
  if (!std::isfinite(v) || v < min || v > max) {
    const Json lo = min, hi = max;
    Fail("expected a number from " + lo.dump() + " to " + hi.dump() + ", found " + j_.dump());
  }
  return v;
}

template <class Json>
std::string BasicJsonIn<Json>::String(size_t maxBytes) const {
  if (!j_.is_string()) Fail("expected a string, found " + Shown());
  const auto& s = j_.template get_ref<const std::string&>();
  // The limit counts bytes, not characters: an "é" in UTF-8 takes two. A string of exactly
  // `maxBytes` passes.
  if (s.size() > maxBytes) Fail("longer than " + std::to_string(maxBytes) + " bytes");
  return s;
}

// The member templates are defined in this source file, so other sources can link only against the
// two JSON types instantiated here.
template class BasicJsonIn<nlohmann::json>;
template class BasicJsonIn<nlohmann::ordered_json>;

using Json = nlohmann::json;

// Whatever `read` stored before the fault stays stored. Exceptions of other types pass through to
// the caller, and `error` is left alone on success.
bool ReadJsonValue(const JsonIn& value, const std::function<void(const JsonIn&)>& read, std::string* error) {
  try {
    read(value);
    return true;
  } catch (const JsonFault& f) {
    if (error) *error = f.what();
  } catch (const Json::exception& e) {
    // A library check JsonIn did not make first: still a refusal, not a crash.
    if (error) *error = (value.path().empty() ? std::string("the document") : value.path()) + ": " + e.what();
  }
  return false;
}

bool ReadJson(std::string_view text, const JsonLimits& limits, const std::function<void(const JsonIn&)>& read,
              std::string* error) {
  // Checked before parsing, so an oversized text costs no parse.
  if (text.size() > limits.maxBytes) {
    if (error) *error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    return false;
  }
  Json root;
  if (!ParseJson(text, root, error, limits.maxDepth)) return false;
  // `root` lives only until this returns, so `read` must copy what it wants to keep.
  return ReadJsonValue(JsonIn(root, ""), read, error);
}

}  // namespace eng
