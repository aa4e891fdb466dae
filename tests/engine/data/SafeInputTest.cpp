// Outside data that once stopped the game on every start: each case must
// read as a refusal with a reason, never an exception or a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Fields.h"
#include "engine/data/JsonUtility.h"
#include "engine/data/SafeInput.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The starting values 1 and 2 are what the tests look for after a field or a whole text is
// refused.
struct Record {
  int level = 1;
  float speed = 2.f;
  void Fields(FieldVisitor& v) {
    v("level", level);
    v("speed", speed);
  }
};

// Nested(2) gives "[[]]", balanced text whose only problem can be its depth.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(SafeInput, HostileStoredJsonReadsAsRefusedOrDefaultNeverThrows) {
  // There are two kinds of refusal. 1e400 does not fit a double, so the whole text is rejected.
  // 1e300 fits a double but not a float, and 1e30 does not fit an int, so the text is accepted and
  // only that field keeps its value.
  struct Case {
    const char* name;
    std::string text;
    bool accepted;  // the record is read (bad fields keep their values)
  } cases[] = {
      {"number overflow", R"({"level": 1e400})", false},
      {"negative overflow", R"({"speed": -1e400})", false},
      {"deep nesting", Nested(100000), false},
      {"deep nesting in a string is text", R"({"level": 3, "x": ")" + Nested(1000) + R"("})", true},
      {"bad UTF-8", "{\"s\": \"\xff\xfe\"}", false},
      {"double past float", R"({"speed": 1e300})", true},
      {"int past int", R"({"level": 1e30})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record r;
    std::string error;
    // Starts as true so that a throw, which leaves it unset, also fails the check on each refused
    // case.
    bool ok = true;
    EXPECT_NO_THROW(ok = JsonUtility::FromJsonOverwrite(c.text, r, &error));
    EXPECT_EQ(ok, c.accepted) << error;
    if (!c.accepted) {
      EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(r.level == 1 || r.level == 3);
    EXPECT_EQ(r.speed, 2.f);
  }
}

TEST(SafeInput, DepthIsCountedOutsideStringsOnly) {
  EXPECT_TRUE(JsonDepthWithin(Nested(kMaxJsonDepth)));
  EXPECT_FALSE(JsonDepthWithin(Nested(kMaxJsonDepth + 1)));
  // The real depth is 1. A scanner that took the escaped quote for the end of the string would
  // count the brackets after it and go past 2.
  EXPECT_TRUE(JsonDepthWithin("[\"\\\"[[[[[[[[[[\"]", 2));
}

class SafeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("safe_input_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// The big file's 5000 bytes exceed the 4096 limit. A device such as /dev/zero reports a size of
// zero, so a size check alone would let it through; the file type has to be checked too.
TEST_F(SafeFile, OnlyRegularFilesWithinTheLimitAreRead) {
  const std::string small = (dir_ / "small.json").string(), big = (dir_ / "big.json").string(),
                    fifo = (dir_ / "fifo").string();
  std::ofstream(small) << "{}";
  std::ofstream(big) << std::string(5000, ' ');
  // Opening a pipe for reading normally blocks until a writer appears, and this one never gets a
  // writer.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool ok;
    const char* why;
  } cases[] = {
      {small, true, ""},
      {big, false, "larger than 4096"},
      {fifo, false, "not a regular file"},         // used to hang
      {"/dev/zero", false, "not a regular file"},  // used to read until memory ran out
      {(dir_ / "missing").string(), false, "cannot be opened"},
      {dir_.string(), false, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text, error;
    EXPECT_EQ(ReadFileLimited(c.path, 4096, text, &error), c.ok);
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace eng
