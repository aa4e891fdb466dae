#pragma once
// Field visitors between a Fields() list and JSON (nlohmann::ordered_json).
// JsonUtility uses them for records; scene loading uses them to set component
// fields from the objects of a level file.
//
// JSON forms:
//   bool, int, float, double, string  their JSON kinds; enums travel as int
//   vec2/vec3/vec4                    {"x":..,"y":..,"z":..,"w":..}; read also accepts
//                                     [x, y, ...] and {"r","g","b","a"} for colours
//   quat                              {"x","y","z","w"}; read also accepts [x, y, z, w]
//   std::vector                       arrays; nested records are objects
//   Ref<T>                            not written; a reader subclass may resolve
//                                     them (override VisitRef, use Current())
//
// Reading sets only what the JSON holds: a missing key keeps the field's
// value; a value the strict reader (JsonReader.h) refuses for the field (the
// wrong kind, an int out of range) keeps it too and is reported in the error
// text, "spawns[1].name: expected a string, found 5 (kept current value)".
// A list takes the length of its JSON array.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace eng {

using FieldsFn = std::function<void(FieldVisitor&)>;

// Writes the fields into `out`, which becomes an object (keys in visit order).
void WriteFields(nlohmann::ordered_json& out, const FieldsFn& fields);
// Sets the fields present in `in`. False (nothing set) when `in` is not an
// object; true otherwise, with every mismatch described in `error` (which is
// cleared first; may be null).
bool ReadFields(const nlohmann::ordered_json& in, const FieldsFn& fields, std::string* error);

template <HasFields T>
nlohmann::ordered_json ToJsonValue(T& record) {
  nlohmann::ordered_json j;
  WriteFields(j, [&](FieldVisitor& v) { record.Fields(v); });
  return j;
}

class JsonFieldWriter : public FieldVisitor {
 public:
  explicit JsonFieldWriter(nlohmann::ordered_json& out);

  void Visit(const char* name, bool& v) override { Put(name, v); }
  void Visit(const char* name, int& v) override { Put(name, v); }
  void Visit(const char* name, float& v) override { Put(name, v); }
  void Visit(const char* name, double& v) override { Put(name, v); }
  void Visit(const char* name, std::string& v) override { Put(name, v); }
  void Visit(const char* name, glm::vec2& v) override;
  void Visit(const char* name, glm::vec3& v) override;
  void Visit(const char* name, glm::vec4& v) override;
  void Visit(const char* name, glm::quat& v) override;
  void VisitRef(const char* name, RefBase& r, const char* type) override;
  size_t BeginList(const char* name, size_t size) override;
  void EndList() override;
  bool BeginRecord(const char* name) override;
  void EndRecord() override;

 private:
  struct Frame {
    nlohmann::ordered_json* node;
    std::string key;     // this node's key in its parent object ("" in arrays)
    size_t written = 0;  // elements written (lists)
    size_t refsSkipped = 0;
  };
  void Put(const char* name, nlohmann::ordered_json value);
  nlohmann::ordered_json& Slot(const char* name);
  std::vector<Frame> stack_;
};

class JsonFieldReader : public FieldVisitor {
 public:
  explicit JsonFieldReader(const nlohmann::ordered_json& in);

  void Visit(const char* name, bool& v) override;
  void Visit(const char* name, int& v) override;
  void Visit(const char* name, float& v) override;
  void Visit(const char* name, double& v) override;
  void Visit(const char* name, std::string& v) override;
  void Visit(const char* name, glm::vec2& v) override { ReadVec(name, &v[0], 2, "vec2"); }
  void Visit(const char* name, glm::vec3& v) override { ReadVec(name, &v[0], 3, "vec3"); }
  void Visit(const char* name, glm::vec4& v) override { ReadVec(name, &v[0], 4, "vec4"); }
  void Visit(const char* name, glm::quat& v) override;
  // Handles are skipped; scene loaders override this and read Current().
  void VisitRef(const char* name, RefBase& r, const char* type) override;
  size_t BeginList(const char* name, size_t size) override;
  void EndList() override;
  bool BeginRecord(const char* name) override;
  void EndRecord() override;

  // Every mismatch so far, "; "-separated.
  const std::string& errors() const { return errors_; }

 protected:
  // The JSON value for the field being visited (consumes one array element
  // inside lists); null when the JSON has none.
  const nlohmann::ordered_json* Current(const char* name);
  // Records a mismatch for the field `name` (with the path of enclosing keys).
  void Mismatch(const char* name, const char* expected, const nlohmann::ordered_json& got);

 private:
  struct Frame {
    const nlohmann::ordered_json* node;  // object or array; null: skip everything inside
    std::string key;
    size_t index = 0;  // next element (arrays)
  };
  // Reads the field's value with the strict reader; a fault keeps the field
  // as it was and is recorded.
  template <class Read>
  void ReadField(const char* name, Read&& read);
  void Kept(const std::string& fault, const char* name);
  void ReadVec(const char* name, float* out, int n, const char* what);
  std::string Path(const char* name) const;
  std::vector<Frame> stack_;
  std::string errors_;
};

}  // namespace eng
