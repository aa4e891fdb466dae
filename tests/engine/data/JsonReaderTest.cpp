/*
 * Checks reading JSON through a callback that walks the document with JsonIn, and the wording of
 * the faults this raises. The first two tests go through ReadJson, which returns false and fills
 * an error string when the text or a value is refused. The last wraps an already parsed ordered
 * document directly, so it has to catch JsonFault itself.
 */
#include "engine/data/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace eng {
namespace {

enum class Mode { Auto, Online };

// Each case reads one document the same way and expects the value read or
// the whole fault text.
TEST(JsonReader, FaultsNameTheValueByItsPath) {
  struct Case {
    const char* text;
    const char* fault;  // "" when the document is read
  };
  const Case cases[] = {
      {R"({"levels": [{"spawn": {"x": 1}, "mode": "auto", "seed": 18446744073709551615}]})", ""},
      {R"({"levels": [{"spawn": {"x": 1}, "mode": "auto", "seed": 1}, {"spawn": {"x": 5000}}]})",
       "levels[1].spawn.x: expected a number from -1000.0 to 1000.0, found 5000"},
      {R"({"levels": [{"spawn": {"x": "1"}}]})", "levels[0].spawn.x: expected a number, found \"1\""},
      {R"({"levels": [{"spawn": {}}]})", "levels[0].spawn: missing key \"x\""},
      {R"({"levels": [{"spawn": {"x": 1}, "mode": "offline"}]})",
       "levels[0].mode: expected one of auto, online, found \"offline\""},
      {R"({"levels": [{"spawn": {"x": 1}, "mode": "auto", "seed": -1}]})",
       "levels[0].seed: expected a non-negative integer, found -1"},
      {R"({"levels": [{"spawn": {"x": 1}, "mode": "auto", "seed": 1, "sede": 2}]})", "levels[0].sede: unknown key"},
      {R"({"levels": [1, 2, 3]})", "levels: expected at most 2 entries, found 3"},
      {R"([])", "the document: expected an object, found an array"},
      {R"({"levels": [)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    uint64_t seed = 0;
    const bool ok = ReadJson(
        c.text, {},
        [&](const JsonIn& root) {
          root.OnlyKeys({"levels"});
          const JsonIn levels = root["levels"];
          // Size(2) also enforces the limit, before any entry is visited: with [1, 2, 3] the fault
          // is about the count, not about levels[0] being a number.
          for (size_t i = 0; i < levels.Size(2); ++i) {
            const JsonIn level = levels[i];
            level.OnlyKeys({"spawn", "mode", "seed"});
            // The order of reads decides which fault is reported. In the second case levels[1]
            // also lacks mode and seed, but x is read first and its fault ends the read.
            level["spawn"]["x"].Number(-1000, 1000);
            level["mode"].Enum<Mode>({{"auto", Mode::Auto}, {"online", Mode::Online}});
            // The first case holds 2^64 - 1, which neither a signed integer nor a double can carry
            // exactly.
            seed = level["seed"].Unsigned();
          }
        },
        &error);
    EXPECT_EQ(ok, *c.fault == '\0') << c.text << ": " << error;
    // A fault is compared from its start only, so the error may go on after the listed text.
    if (*c.fault == '\0')
      EXPECT_EQ(seed, UINT64_MAX);
    else
      EXPECT_EQ(error.rfind(c.fault, 0), 0u) << c.text << ": " << error;
  }
}

TEST(JsonReader, OversizedOrDeepTextIsRefusedBeforeItIsRead) {
  // Shared by both reads below: neither the 19-byte text nor the three nested arrays may reach the
  // callback.
  bool called = false;
  std::string error;
  EXPECT_FALSE(ReadJson(R"({"a": "0123456789"})", {.maxBytes = 10}, [&](const JsonIn&) { called = true; }, &error));
  EXPECT_EQ(error, "larger than 10 bytes");
  EXPECT_FALSE(ReadJson(
      "[[[1]]]", {.maxDepth = 2}, [&](const JsonIn&) { called = true; }, &error));
  EXPECT_EQ(error, "nested deeper than 2 levels");
  EXPECT_FALSE(called);
}

TEST(JsonReader, OrderedDocumentsReadTheSameWay) {
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(R"({"b": [true], "a": 2})");
  const OrderedJsonIn root(doc, "");
  std::string keys;
  root.ForEachMember([&](const std::string& k, const OrderedJsonIn&) { keys += k; });
  EXPECT_EQ(keys, "ba");  // the document's own order
  // The typed zero selects the index form; a bare 0 is also a null pointer constant and could
  // match the key form.
  EXPECT_TRUE(root["b"][size_t{0}].Bool());
  try {
    root["a"].Int(3, 4);
    ADD_FAILURE() << "2 is out of range";
  } catch (const JsonFault& f) {
    EXPECT_STREQ(f.what(), "a: expected an integer from 3 to 4, found 2");
  }
}

}  // namespace
}  // namespace eng
