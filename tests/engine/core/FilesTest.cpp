#include "engine/core/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "TempDir.h"
#include "engine/core/WallClock.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// What is not a regular file of at most the cap is refused without being
// opened or read: a FIFO with no writer would block, /dev/zero never ends.
TEST(FilesTest, OnlySmallRegularFilesAreRead) {
  TempDir dir;
  dir.Write("ok", "hello");
  dir.Write("big", std::string(101, 'x'));
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.path / "zero");
  fs::create_symlink(dir.path / "ok", dir.path / "link");
  fs::create_directory(dir.path / "folder");
  struct Case {
    const char* name;
    bool ok;
    const char* why;
  } cases[] = {{"ok", true, ""},
               {"link", true, ""},
               {"big", false, "larger than 100 bytes"},
               {"fifo", false, "not a regular file"},
               {"zero", false, "not a regular file"},
               {"folder", false, "not a regular file"},
               {"missing", false, "cannot be opened"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "untouched", why;
    EXPECT_EQ(eng::ReadFileLimited(dir / c.name, 100, text, &why), c.ok);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_EQ(text, c.ok ? "hello" : "untouched");
  }
  EXPECT_TRUE(eng::FileMissing(dir / "missing"));
  EXPECT_FALSE(eng::FileMissing(dir / "fifo"));
}

// The new contents replace the old whole; a failed write leaves the old file
// and no temporary file behind.
TEST(FilesTest, AtomicWritesReplaceWholeOrNotAtAll) {
  TempDir dir;
  const std::string path = dir / "state.json";
  for (bool sync : {false, true}) {
    EXPECT_TRUE(eng::WriteFileAtomic(path, "old", {.sync = sync}));
    EXPECT_TRUE(eng::WriteFileAtomic(path, "new", {.sync = sync}));
    std::string text;
    ASSERT_TRUE(eng::ReadFileLimited(path, 100, text));
    EXPECT_EQ(text, "new");
    EXPECT_EQ(Names(dir.path), std::set<std::string>{"state.json"});
  }
  // The folder cannot take a new file: the write fails, the old file stays.
  ASSERT_EQ(::chmod(dir.path.c_str(), 0500), 0);
  std::string why;
  const bool wrote = eng::WriteFileAtomic(path, "newer", {}, &why);
  ::chmod(dir.path.c_str(), 0700);
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_FALSE(wrote);
    EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
    std::string text;
    ASSERT_TRUE(eng::ReadFileLimited(path, 100, text));
    EXPECT_EQ(text, "new");
  }
  EXPECT_EQ(Names(dir.path), std::set<std::string>{"state.json"});
  EXPECT_FALSE(eng::WriteFileAtomic(dir / "no/such/folder/x", "x"));
  EXPECT_TRUE(eng::WriteFileAtomic(dir / "made/folder/x", "x", {.makeFolder = true}));
}

// Two processes replacing the same file at once each use a temporary file of
// their own: every read sees one whole version, and nothing is left behind.
TEST(FilesTest, TwoProcessesWritingOneFileNeverMixOrLeaveLeftovers) {
  TempDir dir;
  const std::string path = dir / "shared";
  const std::string a(64 * 1024, 'a'), b(64 * 1024, 'b');
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = true;
    for (int i = 0; i < 200; ++i) ok &= eng::WriteFileAtomic(path, b);
    ::_exit(ok ? 0 : 1);
  }
  bool ok = true, whole = true;
  for (int i = 0; i < 200; ++i) {
    ok &= eng::WriteFileAtomic(path, a);
    std::string text;
    if (eng::ReadFileLimited(path, 1u << 20, text)) whole &= text == a || text == b;
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(whole);
  EXPECT_EQ(Names(dir.path), std::set<std::string>{"shared"});
}

// Stored dates a time point cannot hold (before 1677, from 2262 on) are
// refused, not wrapped into some other date.
TEST(WallClockTest, DatesBeyondTheClocksRangeAreRefused) {
  using eng::WallClock;
  EXPECT_FALSE(WallClock::Parse("9999-12-31 23:59:59"));
  EXPECT_FALSE(WallClock::Parse("2262-06-01 00:00:00"));
  EXPECT_FALSE(WallClock::Parse("1000-01-01 00:00:00"));
  EXPECT_TRUE(WallClock::Parse("2261-01-01 00:00:00"));
  EXPECT_TRUE(WallClock::Parse("1678-01-01 00:00:00"));
  EXPECT_EQ(WallClock::FromSeconds(86400)->time_since_epoch(), std::chrono::hours(24));
  EXPECT_FALSE(WallClock::FromSeconds(INT64_MAX));
  EXPECT_FALSE(WallClock::FromSeconds(INT64_MIN));
  EXPECT_FALSE(WallClock::FromSeconds(9'300'000'000));
  // The installed clock is the one every reader sees.
  const eng::ManualClock manual{*WallClock::FromSeconds(1'000'000)};
  {
    const eng::ScopedWallClock installed{manual};
    EXPECT_EQ(WallClock::CurrentSeconds(), 1'000'000);
  }
  EXPECT_GT(WallClock::CurrentSeconds(), 1'000'000);
}

}  // namespace
