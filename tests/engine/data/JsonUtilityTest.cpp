/*
 * Checks turning records into JSON text and reading such text back over existing records. A record
 * names its members once, in Fields, and that one list serves both directions through a
 * FieldVisitor. Reading changes just the members whose keys are present with a fitting value; a
 * value of the wrong kind leaves a note in the error string while the call still returns true.
 * False is for text that does not hold an object. The JsonFields tests look closer at single
 * values and at the paths used in the notes.
 */
#include <gtest/gtest.h>

#include "engine/data/JsonFields.h"
#include "engine/data/JsonUtility.h"

namespace eng {
namespace {

// The numbers are what the text holds, so changing one changes the meaning of stored records:
// Bonus is written as 0.
enum class LevelType { Bonus = 0, Tutorial = 1, NormalLevel = 2 };

struct LevelRecord {
  int level = 1;
  LevelType levelType = LevelType::NormalLevel;
  int levelCountToBonus = 0;
  int displayLevel = 1;
  bool isKeyCollected = false;
  // The order of these calls is the order of the keys in the written text, which the first test
  // compares as a whole string.
  void Fields(FieldVisitor& v) {
    v("level", level);
    v("levelType", levelType);
    v("levelCountToBonus", levelCountToBonus);
    v("displayLevel", displayLevel);
    v("isKeyCollected", isKeyCollected);
  }
};

struct Spawn {
  // This default shows through when a list element is read without a usable name.
  std::string name = "walker";
  glm::vec3 position{0.f};
  std::vector<int> counts;
  void Fields(FieldVisitor& v) {
    v("name", name);
    v("position", position);
    v("counts", counts);
  }
};

class Dummy : public Object {};

// Mixes plain values, glm types, nested records, lists of lists and handles. The handles are
// visited like the rest but never reach the text.
struct Layout {
  float speed = 1.5f;
  double weight = 2.0;
  glm::vec2 size{1.f, 2.f};
  glm::vec4 colour{1.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  Spawn main;
  std::vector<Spawn> spawns;
  std::vector<std::vector<int>> grid;
  std::vector<bool> flags;
  Ref<Dummy> target;
  std::vector<Ref<Dummy>> targets;
  void Fields(FieldVisitor& v) {
    v("speed", speed);
    v("weight", weight);
    v("size", size);
    v("colour", colour);
    v("rotation", rotation);
    v("main", main);
    v("spawns", spawns);
    v("grid", grid);
    v("flags", flags);
    v("target", target);
    v("targets", targets);
  }
};

TEST(JsonUtility, WritesKeysInDeclaredOrderWithEnumsAsIntsAndBoolsAsBooleans) {
  LevelRecord r;
  r.level = 7;
  r.levelType = LevelType::Bonus;
  r.isKeyCollected = true;
  EXPECT_EQ(JsonUtility::ToJson(r),
            R"({"level":7,"levelType":0,"levelCountToBonus":0,"displayLevel":1,"isKeyCollected":true})");
}

TEST(JsonUtility, NestedRecordsListsAndVectorsRoundTripAndHandlesAreLeftOut) {
  // Declared before the layouts, so they are destroyed after them and the handles never outlive
  // their targets.
  Dummy d1, d2;
  Layout a;
  // Neither 0.1f nor 1e-9 is exact in binary, and both are compared with == below, so the text
  // must carry enough digits to give back the same bits.
  a.speed = 0.1f;
  a.weight = 1e-9;
  a.size = {3.f, -4.f};
  a.colour = {0.2f, 0.4f, 0.6f, 0.8f};
  a.rotation = glm::normalize(glm::quat(0.5f, 0.1f, 0.2f, 0.3f));
  a.main.name = "titan";
  a.main.position = {1.f, 2.f, 3.f};
  a.spawns = {Spawn{"a", {1.f, 0.f, 0.f}, {1, 2}}, Spawn{"b", {0.f, 5.f, 0.f}, {}}};
  a.grid = {{1}, {}, {2, 3}};
  a.flags = {true, false, true};
  a.target = &d1;
  a.targets = {&d1, &d2};

  std::string text = JsonUtility::ToJson(a, true);
  // One search covers both handle members, since "targets" contains "target".
  EXPECT_EQ(text.find("target"), std::string::npos) << text;

  Layout b;
  // Filled with a different handle than a.targets holds, so that keeping, clearing and overwriting
  // the list would each look different afterwards.
  b.targets = {&d2};
  std::string error;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, b, &error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(b.speed, a.speed);
  EXPECT_EQ(b.weight, a.weight);
  EXPECT_EQ(b.size, a.size);
  EXPECT_EQ(b.colour, a.colour);
  EXPECT_EQ(b.rotation, a.rotation);
  EXPECT_EQ(b.main.name, "titan");
  EXPECT_EQ(b.main.position, a.main.position);
  ASSERT_EQ(b.spawns.size(), 2u);
  EXPECT_EQ(b.spawns[0].counts, (std::vector<int>{1, 2}));
  EXPECT_EQ(b.spawns[1].name, "b");
  EXPECT_EQ(b.spawns[1].position, a.spawns[1].position);
  EXPECT_EQ(b.grid, a.grid);
  EXPECT_EQ(b.flags, a.flags);
  EXPECT_FALSE(b.target);
  ASSERT_EQ(b.targets.size(), 1u);  // a list of handles is neither written nor emptied
  EXPECT_EQ(b.targets[0].get(), &d2);
}

TEST(JsonUtility, TextThatIsNotAnObjectIsRejectedAndLeavesTheRecordAlone) {
  // The second text breaks off after a complete level value; the record must still hold 9, so
  // nothing is applied from a text that fails to parse.
  for (const char* text : {"", "{\"level\": 3", "not json", "[1,2]", "42", "\"x\"", "null"}) {
    LevelRecord r;
    r.level = 9;
    std::string error;
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, r, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(r.level, 9) << text;
  }
}

TEST(JsonUtility, PresentKeysOverwriteMissingKeysStayAndWrongKindsAreReported) {
  LevelRecord r;
  r.level = 4;
  // Differs from the default of 1, so a kept value cannot be mistaken for one reset to its
  // default.
  r.displayLevel = 12;
  r.levelCountToBonus = 2;
  std::string error;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(
      R"({"level": 5, "levelType": "Bonus", "isKeyCollected": 1, "unknown": [1], "levelCountToBonus": 3.0})", r,
      &error));
  EXPECT_EQ(r.level, 5);
  EXPECT_EQ(r.levelType, LevelType::NormalLevel);  // kept: a string is not an int
  EXPECT_FALSE(r.isKeyCollected);                  // kept: 1 is not a boolean
  EXPECT_EQ(r.levelCountToBonus, 3);               // whole numbers written as 3.0 are ints
  EXPECT_EQ(r.displayLevel, 12);                   // missing: kept
  EXPECT_NE(error.find("levelType: expected an integer, found \"Bonus\" (kept current value)"), std::string::npos)
      << error;
  EXPECT_NE(error.find("isKeyCollected: expected true or false, found 1 (kept current value)"), std::string::npos)
      << error;
  // A key that no field claims is skipped without a note.
  EXPECT_EQ(error.find("unknown"), std::string::npos) << error;
}

TEST(JsonFields, IntRangeAndVectorFormsAreChecked) {
  // An int out of range is refused, not wrapped: 3000000000 exceeds 2147483647, so i stays 1. An
  // array must supply all three components, while an object may name just some: {"y": 5} gives (0,
  // 5, 0). One bad component rejects the whole vector, so "x": "a" beside "y": 5 leaves (0, 0, 0).
  struct Case {
    const char* json;
    // The lowest int is spelled -2147483647 - 1 in the table because 2147483648 does not fit an
    // int before the minus is applied.
    int expectInt;
    glm::vec3 expectVec;
    bool clean;
  } cases[] = {
      {R"({"i": 3.5})", 1, {0, 0, 0}, false},
      {R"({"i": 3000000000})", 1, {0, 0, 0}, false},
      {R"({"i": -2147483648})", -2147483647 - 1, {0, 0, 0}, true},
      {R"({"v": [1, 2, 3]})", 1, {1, 2, 3}, true},
      {R"({"v": [1, 2]})", 1, {0, 0, 0}, false},
      {R"({"v": {"y": 5}})", 1, {0, 5, 0}, true},
      {R"({"v": {"x": "a", "y": 5}})", 1, {0, 0, 0}, false},
      {R"({"v": {"r": 0.5, "g": 1, "b": 2}})", 1, {0.5f, 1, 2}, true},
  };
  for (const Case& c : cases) {
    int i = 1;
    glm::vec3 v(0.f);
    std::string error;
    // Both fields are visited for every row though its document has one key, so each row also
    // shows that the absent field keeps its value without a note.
    ASSERT_TRUE(ReadFields(
        nlohmann::ordered_json::parse(c.json),
        [&](FieldVisitor& f) {
          f("i", i);
          f("v", v);
        },
        &error));
    EXPECT_EQ(i, c.expectInt) << c.json;
    EXPECT_EQ(v, c.expectVec) << c.json;
    EXPECT_EQ(error.empty(), c.clean) << c.json << " " << error;
  }
}

TEST(JsonFields, MismatchInsideListsNamesTheElement) {
  Layout l;
  std::string error;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"spawns": [{"name": "a"}, {"name": 5}], "grid": 3})", l, &error));
  ASSERT_EQ(l.spawns.size(), 2u);
  EXPECT_EQ(l.spawns[0].name, "a");
  // An element with a bad name is not dropped: it stays in the list with the default name.
  EXPECT_EQ(l.spawns[1].name, "walker");
  EXPECT_NE(error.find("spawns[1].name: expected a string, found 5 (kept current value)"), std::string::npos) << error;
  EXPECT_NE(error.find("grid: expected an array, found an integer (kept current value)"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng
