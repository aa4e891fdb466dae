#include "engine/data/JsonReader.h"

#include <cmath>

namespace eng {

using Json = nlohmann::json;

std::string_view JsonIn::KindOf(const Json& j) {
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

void JsonIn::Fail(std::string_view message) const {
  throw JsonFault((path_.empty() ? std::string("the document") : path_) + ": " + std::string(message));
}

std::string JsonIn::Shown() const {
  if (j_.is_number() || j_.is_boolean()) return j_.dump();
  if (j_.is_string() && j_.get_ref<const std::string&>().size() <= 40) return j_.dump();
  return std::string(KindOf(j_));
}

std::string JsonIn::PathOf(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void JsonIn::RequireObject() const {
  if (!j_.is_object()) Fail("expected an object, found " + std::string(KindOf(j_)));
}

JsonIn JsonIn::operator[](const char* key) const {
  RequireObject();
  auto it = j_.find(key);
  if (it == j_.end()) Fail("missing key \"" + std::string(key) + "\"");
  return JsonIn(*it, PathOf(key));
}

std::optional<JsonIn> JsonIn::Find(const char* key, bool nullIsMissing) const {
  RequireObject();
  auto it = j_.find(key);
  if (it == j_.end() || (nullIsMissing && it->is_null())) return std::nullopt;
  return JsonIn(*it, PathOf(key));
}

JsonIn JsonIn::operator[](size_t i) const {
  if (!j_.is_array() || i >= j_.size()) Fail("no element " + std::to_string(i));
  return JsonIn(j_[i], PathOf(i));
}

size_t JsonIn::Size(size_t atMost, size_t atLeast) const {
  if (!j_.is_array()) Fail("expected an array, found " + std::string(KindOf(j_)));
  if (j_.size() < atLeast)
    Fail("expected at least " + std::to_string(atLeast) + (atLeast == 1 ? " entry" : " entries") + ", found " +
         std::to_string(j_.size()));
  if (j_.size() > atMost)
    Fail("expected at most " + std::to_string(atMost) + " entries, found " + std::to_string(j_.size()));
  return j_.size();
}

void JsonIn::OnlyKeys(std::initializer_list<std::string_view> keys) const {
  RequireObject();
  for (auto it = j_.begin(); it != j_.end(); ++it) {
    bool known = false;
    for (std::string_view k : keys) known |= it.key() == k;
    if (!known) JsonIn(*it, PathOf(it.key())).Fail("unknown key");
  }
}

void JsonIn::ForEachMember(const std::function<void(const std::string&, const JsonIn&)>& fn) const {
  RequireObject();
  for (auto it = j_.begin(); it != j_.end(); ++it) fn(it.key(), JsonIn(*it, PathOf(it.key())));
}

bool JsonIn::Bool() const {
  if (!j_.is_boolean()) Fail("expected true or false, found " + Shown());
  return j_.get<bool>();
}

int64_t JsonIn::Int(int64_t min, int64_t max) const {
  if (!j_.is_number_integer()) Fail("expected an integer, found " + Shown());
  const bool huge = j_.is_number_unsigned() && j_.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX);
  const int64_t v = huge ? INT64_MAX : j_.get<int64_t>();
  if (huge || v < min || v > max)
    Fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", found " + j_.dump());
  return v;
}

uint64_t JsonIn::Unsigned() const {
  if (!j_.is_number_unsigned()) Fail("expected a non-negative integer, found " + Shown());
  return j_.get<uint64_t>();
}

double JsonIn::Number(double min, double max) const {
  if (!j_.is_number()) Fail("expected a number, found " + Shown());
  const double v = j_.get<double>();
  if (!std::isfinite(v) || v < min || v > max) {
    const Json lo = min, hi = max;
    Fail("expected a number from " + lo.dump() + " to " + hi.dump() + ", found " + j_.dump());
  }
  return v;
}

std::string JsonIn::String(size_t maxBytes) const {
  if (!j_.is_string()) Fail("expected a string, found " + Shown());
  const auto& s = j_.get_ref<const std::string&>();
  if (s.size() > maxBytes) Fail("longer than " + std::to_string(maxBytes) + " bytes");
  return s;
}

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
  if (text.size() > limits.maxBytes) {
    if (error) *error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    return false;
  }
  Json root;
  if (!ParseJson(text, root, error, limits.maxDepth)) return false;
  return ReadJsonValue(JsonIn(root, ""), read, error);
}

}  // namespace eng
