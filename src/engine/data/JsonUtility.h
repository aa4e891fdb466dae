#pragma once
// JSON form of plain records by field name, keys in the order the record's
// Fields() lists them:
//
//   struct DataLevel { int level = 1; ...; void Fields(eng::FieldVisitor& v) { v("level", level); ... } };
//   std::string s = eng::JsonUtility::ToJson(record);
//   DataLevel d;  bool ok = eng::JsonUtility::FromJsonOverwrite(s, d);
//
// FromJsonOverwrite only sets the fields present in the text, so a record
// missing keys keeps the values it had (callers start from a fresh record).
#include <string>
#include <string_view>

#include "engine/core/Fields.h"

namespace eng {

class JsonUtility {
 public:
  template <HasFields T>
  static std::string ToJson(T& record, bool pretty = false) {
    return ToJsonImpl([&](FieldVisitor& v) { record.Fields(v); }, pretty);
  }
  // False (and the record untouched) when the text is not a JSON object,
  // with the reason in `error`. Otherwise true: present keys overwrite,
  // missing keys keep the field's value, and a key of the wrong JSON kind
  // keeps it too and is described in `error` (empty when all matched).
  // Forms of each field type: see engine/data/JsonFields.h.
  template <HasFields T>
  static bool FromJsonOverwrite(std::string_view text, T& record, std::string* error = nullptr) {
    return FromJsonImpl(
        text, [&](FieldVisitor& v) { record.Fields(v); }, error);
  }

  // Implementation entry points, usable with any Fields-style visitor function.
  template <class Fn>
  static std::string ToJsonImpl(Fn&& fields, bool pretty);
  template <class Fn>
  static bool FromJsonImpl(std::string_view text, Fn&& fields, std::string* error);

 private:
  static std::string Write(void (*call)(void*, FieldVisitor&), void* ctx, bool pretty);
  static bool Read(std::string_view text, void (*call)(void*, FieldVisitor&), void* ctx, std::string* error);
};

template <class Fn>
std::string JsonUtility::ToJsonImpl(Fn&& fields, bool pretty) {
  return Write([](void* c, FieldVisitor& v) { (*static_cast<Fn*>(c))(v); }, &fields, pretty);
}
template <class Fn>
bool JsonUtility::FromJsonImpl(std::string_view text, Fn&& fields, std::string* error) {
  return Read(
      text, [](void* c, FieldVisitor& v) { (*static_cast<Fn*>(c))(v); }, &fields, error);
}

}  // namespace eng
