/*
 * Carries a record's fields to and from JSON by letting the record name each field to a visitor.
 * Writer and reader both keep a stack with one frame for each open object or list; the top frame
 * decides where the next value goes or comes from. The Begin and End calls must therefore nest,
 * and values are visited between them in order. The writer builds the caller's JSON in place,
 * while the reader notes a refused value as text and carries on with the next field.
 */
#include "engine/data/JsonFields.h"

#include "engine/data/JsonReader.h"

#include <climits>
#include <cmath>
#include <limits>

namespace eng {

using nlohmann::ordered_json;

namespace {
// A float's range: a double past it has no float value (the cast would be
// undefined).
constexpr double kFloatMax = std::numeric_limits<float>::max();
// Component i is looked up under kAxes[i] first, then kChannels[i], so "r" fills x and "a" fills
// w.
constexpr const char* kAxes[4] = {"x", "y", "z", "w"};
constexpr const char* kChannels[4] = {"r", "g", "b", "a"};
}  // namespace

// An object passed in keeps the keys that `fields` does not name; anything else is replaced by an
// empty object first.
void WriteFields(ordered_json& out, const FieldsFn& fields) {
  JsonFieldWriter w(out);
  fields(w);
}

// Mismatches do not make this false: fields that could be read are already set by then, so a
// caller that needs a complete read must look at `error` as well.
bool ReadFields(const ordered_json& in, const FieldsFn& fields, std::string* error) {
  if (error) error->clear();
  if (!in.is_object()) {
    if (error) *error = "expected a JSON object, found " + std::string(OrderedJsonIn::KindOf(in));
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

// Inside a list the name is ignored and a null is appended to be overwritten; inside an object a
// repeated name reuses its entry. Frames keep pointers to these slots, which holds only because a
// parent gains no entry while a child frame is open: growth could move its elements.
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

// The nested braces become a JSON object, not an array, because every inner pair starts with a
// string.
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

// One skipped handle is enough to drop the whole list. For a list of handle lists, each inner list
// is erased and counted as a skip in the outer one, so the outer list goes too.
void JsonFieldWriter::EndList() {
  Frame done = stack_.back();
  stack_.pop_back();
  if (done.refsSkipped == 0) return;
  // A list of handles: leave it out, so reading keeps the list as it is
  // instead of emptying it.
  Frame& parent = stack_.back();
  if (parent.node->is_array()) {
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

// The frame's skip count is dropped with it, so a list of records stays in the JSON even when the
// records hold handles.
void JsonFieldWriter::EndRecord() { stack_.pop_back(); }

// ---------------------------------------------------------------- reader

JsonFieldReader::JsonFieldReader(const ordered_json& in) { stack_.push_back({in.is_object() ? &in : nullptr, {}}); }

// Call this once per visited field: in a list each call moves to the next element, even past the
// end, where it returns null.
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

// Builds the path from the frames below the top, then adds the field itself. With the root, the
// list "spawns" and its second record open, "name" gives "spawns[1].name". The list's index is
// already 2 by then, hence the minus one; Current() must have run first.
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
  Kept("expected " + std::string(expected) + ", found " + std::string(OrderedJsonIn::KindOf(got)), name);
}

// A null `name` means the fault text already begins with its path.
void JsonFieldReader::Kept(const std::string& fault, const char* name) {
  if (!errors_.empty()) errors_ += "; ";
  errors_ += (name ? Path(name) + ": " : std::string()) + fault + " (kept current value)";
}

template <class Read>
void JsonFieldReader::ReadField(const char* name, Read&& read) {
  // Current() comes before Path(), which counts on the list index having moved on. `read` must
  // assign its field only after its last check, since a throw is what keeps the old value.
  const ordered_json* j = Current(name);
  if (!j) return;
  try {
    read(OrderedJsonIn(*j, Path(name)));
  } catch (const JsonFault& f) {
    Kept(f.what(), nullptr);
  }
}

void JsonFieldReader::Visit(const char* name, bool& v) {
  ReadField(name, [&](const OrderedJsonIn& in) { v = in.Bool(); });
}

void JsonFieldReader::Visit(const char* name, int& v) {
  ReadField(name, [&](const OrderedJsonIn& in) {
    if (!in.value().is_number_float()) {
      v = in.Int32();
      return;
    }
    // Other writers put whole numbers as 3.0.
    const double d = in.Number(INT_MIN, INT_MAX);
    // 3.0 is taken as 3 and 3.5 is refused. The range was checked above, so the cast is defined.
    if (d != std::floor(d)) in.Fail("expected an integer, found " + in.value().dump());
    v = static_cast<int>(d);
  });
}

void JsonFieldReader::Visit(const char* name, float& v) {
  ReadField(name, [&](const OrderedJsonIn& in) { v = static_cast<float>(in.Number(-kFloatMax, kFloatMax)); });
}

void JsonFieldReader::Visit(const char* name, double& v) {
  ReadField(name, [&](const OrderedJsonIn& in) { v = in.Number(); });
}

void JsonFieldReader::Visit(const char* name, std::string& v) {
  ReadField(name, [&](const OrderedJsonIn& in) { v = in.String(SIZE_MAX); });
}

// Works on a copy of the current components and stores it only at the end, so a fault in one
// component leaves the whole vector as it was. From (1, 2, 3), {"y": 5} gives (1, 5, 3), while
// {"y": 5, "z": "a"} changes nothing.
void JsonFieldReader::ReadVec(const char* name, float* out, int n, const char* what) {
  ReadField(name, [&](const OrderedJsonIn& in) {
    float tmp[4] = {out[0], n > 1 ? out[1] : 0.f, n > 2 ? out[2] : 0.f, n > 3 ? out[3] : 0.f};
    const ordered_json& j = in.value();
    if (j.is_array()) {
      // Unlike an object, an array cannot leave components out: its length must be exactly n.
      if (j.size() != static_cast<size_t>(n))
        in.Fail("expected a " + std::string(what) + " of " + std::to_string(n) + " numbers, found " +
                std::to_string(j.size()));
      for (size_t i = 0; i < j.size(); ++i) tmp[i] = static_cast<float>(in[i].Number(-kFloatMax, kFloatMax));
    } else if (j.is_object()) {
      for (int i = 0; i < n; ++i) {
        const auto c = in.Find(kAxes[i]) ? in.Find(kAxes[i]) : in.Find(kChannels[i]);
        if (c) tmp[i] = static_cast<float>(c->Number(-kFloatMax, kFloatMax));  // a missing component keeps its value
      }
    } else {
      in.Fail("expected a " + std::string(what) + ", found " + std::string(OrderedJsonIn::KindOf(j)));
    }
    for (int i = 0; i < n; ++i) out[i] = tmp[i];
  });
}

void JsonFieldReader::Visit(const char* name, glm::quat& v) {
  // Named members: glm's memory order of a quaternion depends on its
  // configuration.
  float xyzw[4] = {v.x, v.y, v.z, v.w};
  ReadVec(name, xyzw, 4, "quat");
  // The constructor takes w first. After a fault xyzw still holds the old components, so this puts
  // the same rotation back.
  v = glm::quat(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
}

void JsonFieldReader::VisitRef(const char* name, RefBase&, const char*) {
  Current(name);  // keeps list positions in step
}

// A frame is pushed even when the JSON has no usable array, so EndList() always has one to pop.
// That frame's null node makes every visit inside a no-op, and returning the caller's `size` keeps
// the list's length.
size_t JsonFieldReader::BeginList(const char* name, size_t size) {
  const ordered_json* j = Current(name);
  if (j && !j->is_array()) {
    Mismatch(name, "an array", *j);
    j = nullptr;
  }
  stack_.push_back({j, name});
  return j ? j->size() : size;
}

void JsonFieldReader::EndList() { stack_.pop_back(); }

// On false no frame was pushed, so EndRecord() must follow only a true result.
bool JsonFieldReader::BeginRecord(const char* name) {
  const ordered_json* j = Current(name);
  if (!j) return false;
  if (!j->is_object()) {
    Mismatch(name, "an object", *j);
    return false;
  }
  stack_.push_back({j, name});
  return true;
}

void JsonFieldReader::EndRecord() { stack_.pop_back(); }

}  // namespace eng
