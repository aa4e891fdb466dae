/*
 * Moves a record's fields to and from JSON by running the same field list against a writer or a
 * reader. Both keep a stack with one frame per open object or list; a visit acts on the top frame,
 * by key in an object and by position in a list. Lists and records push a frame on Begin and pop
 * it on End, so the calls must nest. The reader leaves a field alone when its value does not fit
 * and collects the complaints as one text.
 */
#include "engine/data/JsonFields.h"

#include <climits>
#include <cmath>
#include <limits>

namespace eng {

using nlohmann::ordered_json;

namespace {
// A number a float can hold: a double past the float range has no float
// value (the cast would be undefined).
bool FitsFloat(const ordered_json& j) {
  // NaN fails the comparison and is refused as well; so is 1e39, since the largest float is about
  // 3.4e38.
  return j.is_number() && std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

const char* KindName(const ordered_json& j) {
  switch (j.type()) {
    case ordered_json::value_t::null: return "null";
    case ordered_json::value_t::object: return "object";
    case ordered_json::value_t::array: return "array";
    case ordered_json::value_t::string: return "string";
    case ordered_json::value_t::boolean: return "boolean";
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned: return "integer";
    case ordered_json::value_t::number_float: return "number";
    default: return "value";
  }
}
// Paired by index, so ReadVec can take "r" where "x" is absent, and "a" where "w" is.
constexpr const char* kAxes[4] = {"x", "y", "z", "w"};
constexpr const char* kChannels[4] = {"r", "g", "b", "a"};
}  // namespace

void WriteFields(ordered_json& out, const FieldsFn& fields) {
  JsonFieldWriter w(out);
  fields(w);
}

bool ReadFields(const ordered_json& in, const FieldsFn& fields, std::string* error) {
  if (error) error->clear();
  if (!in.is_object()) {
    if (error) *error = std::string("expected a JSON object, got ") + KindName(in);
    return false;
  }
  JsonFieldReader r(in);
  fields(r);
  if (error) *error = r.errors();
  return true;
}

// ---------------------------------------------------------------- writer

JsonFieldWriter::JsonFieldWriter(ordered_json& out) {
  if (!out.is_object()) out = ordered_json::object();
  stack_.push_back({&out, {}});
}

// In a list the name is ignored and a null placeholder is appended for the caller to fill. Frames
// hold pointers into their parent's storage; these stay valid because only the top node grows, and
// a parent gets new entries only after its child's frame is popped.
ordered_json& JsonFieldWriter::Slot(const char* name) {
  Frame& f = stack_.back();
  if (f.node->is_array()) {
    ++f.written;
    f.node->push_back(nullptr);
    return f.node->back();
  }
  return (*f.node)[name];
}

void JsonFieldWriter::Put(const char* name, ordered_json value) { Slot(name) = std::move(value); }

void JsonFieldWriter::Visit(const char* name, glm::vec2& v) { Put(name, {{"x", v.x}, {"y", v.y}}); }
void JsonFieldWriter::Visit(const char* name, glm::vec3& v) { Put(name, {{"x", v.x}, {"y", v.y}, {"z", v.z}}); }
void JsonFieldWriter::Visit(const char* name, glm::vec4& v) {
  Put(name, {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
}
void JsonFieldWriter::Visit(const char* name, glm::quat& v) {
  Put(name, {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
}

void JsonFieldWriter::VisitRef(const char*, RefBase&, const char*) {
  // Handles have no meaning outside the running game.
  ++stack_.back().refsSkipped;
}

size_t JsonFieldWriter::BeginList(const char* name, size_t size) {
  ordered_json& slot = Slot(name);
  slot = ordered_json::array();
  stack_.push_back({&slot, name});
  return size;
}

void JsonFieldWriter::EndList() {
  // Copied, because the key is still needed after the pop.
  Frame done = stack_.back();
  stack_.pop_back();
  if (done.refsSkipped == 0) return;
  // A list of handles: leave it out, so reading keeps the list as it is
  // instead of emptying it.
  Frame& parent = stack_.back();
  if (parent.node->is_array()) {
    // Takes the inner list out and counts it as skipped in the outer one, so a list of handle
    // lists disappears as a whole.
    parent.node->erase(parent.node->size() - 1);
    --parent.written;
    ++parent.refsSkipped;
  } else {
    parent.node->erase(done.key);
  }
}

bool JsonFieldWriter::BeginRecord(const char* name) {
  ordered_json& slot = Slot(name);
  slot = ordered_json::object();
  stack_.push_back({&slot, name});
  return true;
}

// The record's count of skipped handles goes with its frame, so a list of records that contain
// handles is still written.
void JsonFieldWriter::EndRecord() { stack_.pop_back(); }

// ---------------------------------------------------------------- reader

JsonFieldReader::JsonFieldReader(const ordered_json& in) { stack_.push_back({in.is_object() ? &in : nullptr, {}}); }

// Call exactly once per visited field: in a list each call moves to the next element, even past
// the end, where it returns null. An explicit JSON null is returned as a value, so the visitors
// here report it as a mismatch instead of treating it as missing.
const ordered_json* JsonFieldReader::Current(const char* name) {
  Frame& f = stack_.back();
  if (!f.node) return nullptr;
  if (f.node->is_array()) {
    size_t i = f.index++;
    return i < f.node->size() ? &(*f.node)[i] : nullptr;
  }
  auto it = f.node->find(name);
  return it == f.node->end() ? nullptr : &*it;
}

// Expects Current to have run for this field, hence the index - 1. Field "pos" in the second
// record of list "items" gives "items[1].pos"; the root frame has no key and is skipped.
std::string JsonFieldReader::Path(const char* name) const {
  std::string p;
  for (size_t i = 1; i < stack_.size(); ++i) {
    const Frame& parent = stack_[i - 1];
    if (parent.node && parent.node->is_array()) {
      p += "[" + std::to_string(parent.index - 1) + "]";
    } else {
      if (!p.empty()) p += '.';
      p += stack_[i].key;
    }
  }
  const Frame& top = stack_.back();
  if (top.node && top.node->is_array()) {
    p += "[" + std::to_string(top.index - 1) + "]";
  } else {
    if (!p.empty()) p += '.';
    p += name;
  }
  return p;
}

void JsonFieldReader::Mismatch(const char* name, const char* expected, const ordered_json& got) {
  if (!errors_.empty()) errors_ += "; ";
  errors_ += "'" + Path(name) + "': expected " + expected + ", got " + KindName(got) + " (kept current value)";
}

void JsonFieldReader::Visit(const char* name, bool& v) {
  const ordered_json* j = Current(name);
  if (!j) return;
  if (j->is_boolean())
    v = j->get<bool>();
  else
    Mismatch(name, "boolean", *j);
}

void JsonFieldReader::Visit(const char* name, int& v) {
  const ordered_json* j = Current(name);
  if (!j) return;
  // Tested first because is_number_integer is also true for unsigned values. One above INT_MAX,
  // such as 3000000000, drops through to the mismatch.
  if (j->is_number_unsigned()) {
    auto u = j->get<uint64_t>();
    if (u <= static_cast<uint64_t>(INT_MAX)) {
      v = static_cast<int>(u);
      return;
    }
  } else if (j->is_number_integer()) {
    auto i = j->get<int64_t>();
    if (i >= INT_MIN && i <= INT_MAX) {
      v = static_cast<int>(i);
      return;
    }
  } else if (j->is_number_float()) {
    // Other writers put whole numbers as 3.0.
    double d = j->get<double>();
    // The range is checked before the cast, which would be undefined outside it; 3.5 is refused,
    // not rounded.
    if (std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX) {
      v = static_cast<int>(d);
      return;
    }
  }
  Mismatch(name, "int", *j);
}

void JsonFieldReader::Visit(const char* name, float& v) {
  const ordered_json* j = Current(name);
  if (!j) return;
  if (FitsFloat(*j))
    v = static_cast<float>(j->get<double>());
  else
    Mismatch(name, "number", *j);
}

void JsonFieldReader::Visit(const char* name, double& v) {
  const ordered_json* j = Current(name);
  if (!j) return;
  if (j->is_number())
    v = j->get<double>();
  else
    Mismatch(name, "number", *j);
}

void JsonFieldReader::Visit(const char* name, std::string& v) {
  const ordered_json* j = Current(name);
  if (!j) return;
  if (j->is_string())
    v = j->get<std::string>();
  else
    Mismatch(name, "string", *j);
}

void JsonFieldReader::ReadVec(const char* name, const ordered_json* j, float* out, int n, const char* what) {
  if (!j) return;
  // Components gather here and are copied out only if all are good, so [1, "a", 3] changes
  // nothing. An array needs exactly n elements, while an object may be partial: {"y": 5} read into
  // (1, 2, 3) gives (1, 5, 3).
  float tmp[4] = {out[0], n > 1 ? out[1] : 0.f, n > 2 ? out[2] : 0.f, n > 3 ? out[3] : 0.f};
  bool ok = true;
  if (j->is_array()) {
    ok = j->size() == static_cast<size_t>(n);
    for (int i = 0; ok && i < n; ++i) {
      const ordered_json& c = (*j)[static_cast<size_t>(i)];
      ok = FitsFloat(c);
      if (ok) tmp[i] = static_cast<float>(c.get<double>());
    }
  } else if (j->is_object()) {
    for (int i = 0; ok && i < n; ++i) {
      auto it = j->find(kAxes[i]);
      if (it == j->end()) it = j->find(kChannels[i]);
      if (it == j->end()) continue;  // a missing component keeps its value
      ok = FitsFloat(*it);
      if (ok) tmp[i] = static_cast<float>(it->get<double>());
    }
  } else {
    ok = false;
  }
  if (!ok) {
    Mismatch(name, what, *j);
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = tmp[i];
}

void JsonFieldReader::Visit(const char* name, glm::quat& v) {
  // Named members: glm's memory order of a quaternion depends on its
  // configuration.
  float xyzw[4] = {v.x, v.y, v.z, v.w};
  ReadVec(name, Current(name), xyzw, 4, "quat");
  // This constructor takes w first. After a mismatch xyzw still holds the old components, so the
  // value is unchanged.
  v = glm::quat(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
}

void JsonFieldReader::VisitRef(const char* name, RefBase&, const char*) {
  Current(name);  // keeps list positions in step
}

size_t JsonFieldReader::BeginList(const char* name, size_t size) {
  const ordered_json* j = Current(name);
  if (j && !j->is_array()) {
    Mismatch(name, "array", *j);
    j = nullptr;
  }
  // Pushed even when there is no array, so EndList is always due. The null node then makes the
  // visits inside find nothing, and returning the current size keeps the list's length.
  stack_.push_back({j, name});
  return j ? j->size() : size;
}

void JsonFieldReader::EndList() { stack_.pop_back(); }

// False means no frame was pushed, so EndRecord belongs only after true. Inside a list the element
// is used up either way, which keeps later ones in step.
bool JsonFieldReader::BeginRecord(const char* name) {
  const ordered_json* j = Current(name);
  if (!j) return false;
  if (!j->is_object()) {
    Mismatch(name, "object", *j);
    return false;
  }
  stack_.push_back({j, name});
  return true;
}

void JsonFieldReader::EndRecord() { stack_.pop_back(); }

}  // namespace eng
