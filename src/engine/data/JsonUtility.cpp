#include "engine/data/JsonUtility.h"

#include "engine/data/JsonFields.h"

namespace eng {

std::string JsonUtility::Write(void (*call)(void*, FieldVisitor&), void* ctx, bool pretty) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  WriteFields(j, [&](FieldVisitor& v) { call(ctx, v); });
  // Replace bad UTF-8 rather than throw: a record must always serialise.
  return j.dump(pretty ? 2 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool JsonUtility::Read(std::string_view text, void (*call)(void*, FieldVisitor&), void* ctx, std::string* error) {
  if (error) error->clear();
  nlohmann::ordered_json j;
  try {
    j = nlohmann::ordered_json::parse(text.begin(), text.end());
  } catch (const nlohmann::ordered_json::parse_error& e) {
    if (error) *error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  return ReadFields(
      j, [&](FieldVisitor& v) { call(ctx, v); }, error);
}

}  // namespace eng
