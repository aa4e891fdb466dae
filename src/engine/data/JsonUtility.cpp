/*
 * Converts records to JSON text and back by running a type-erased callback that shows each field
 * to a visitor, with an ordered JSON object in between.
 */
#include "engine/data/JsonUtility.h"

#include "engine/data/JsonFields.h"
#include "engine/data/SafeInput.h"

namespace eng {

std::string JsonUtility::Write(void (*call)(void*, FieldVisitor&), void* ctx, bool pretty) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  WriteFields(j, [&](FieldVisitor& v) { call(ctx, v); });
  // Replace bad UTF-8 rather than throw: a record must always serialise.
  return j.dump(pretty ? 2 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool JsonUtility::Read(std::string_view text, void (*call)(void*, FieldVisitor&), void* ctx, std::string* error) {
  // Cleared first, so text left by an earlier call is not taken for this one's.
  if (error) error->clear();
  nlohmann::ordered_json j;
  if (!ParseJson(text, j, error)) return false;
  return ReadFields(
      j, [&](FieldVisitor& v) { call(ctx, v); }, error);
}

}  // namespace eng
