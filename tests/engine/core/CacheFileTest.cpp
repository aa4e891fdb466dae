// Cache files give back what was written, and treat any damage as a miss:
// logged, removed, and written afresh on the next write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "engine/core/CacheFile.h"

namespace {

using eng::CacheFile;

// Writes small cache files into temporary folders, reads them back by key, and damages them in
// several ways to see each one refused. The tests use only CacheFile's static calls, so the folder
// on disk is all the state there is, and every damage case gets a fresh one. Each case runs write,
// damage, read, then write and read again.
const std::vector<uint8_t> kData = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST(CacheFile, RoundTripsAndMissesWhatWasNeverWritten) {
  TempDir dir;
  const std::string d = dir / "cache";  // made by the first write
  EXPECT_FALSE(CacheFile::Read(d, 7, ".bin", "test"));
  ASSERT_TRUE(CacheFile::Write(d, 7, ".bin", kData, "test"));
  EXPECT_EQ(CacheFile::Read(d, 7, ".bin", "test"), kData);
  EXPECT_FALSE(CacheFile::Read(d, 8, ".bin", "test"));
  EXPECT_FALSE(CacheFile::Read("", 7, ".bin", "test"));  // no folder: never cached
  EXPECT_FALSE(CacheFile::Write("", 7, ".bin", kData, "test"));
}

TEST(CacheFile, DamagedFilesAreMissesAndRemoved) {
  struct Case {
    const char* what;
    // Gets the path of key 7's file to damage and that of key 9's intact file; only the copying
    // case uses the second.
    void (*damage)(const std::string& path, const std::string& other);
  };
  const Case cases[] = {
      {"truncated", [](const std::string& p, const std::string&) { std::filesystem::resize_file(p, 40); }},
      {"empty", [](const std::string& p, const std::string&) { std::filesystem::resize_file(p, 0); }},
      {"a flipped payload byte",
       [](const std::string& p, const std::string&) {
         // Opening for both in and out keeps the contents; out alone would empty the file.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(-3, std::ios::end);
         f.put('\x7f');
       }},
      {"a longer file", [](const std::string& p, const std::string&) { std::ofstream(p, std::ios::app) << "xx"; }},
      {"another key's file",
       [](const std::string& p, const std::string& other) {
         // The copied file is whole and holds the same payload, so only its link to key 9 can give
         // it away.
         std::filesystem::copy_file(other, p, std::filesystem::copy_options::overwrite_existing);
       }},
      {"garbage",
       [](const std::string& p, const std::string&) { std::ofstream(p, std::ios::trunc) << std::string(80, 'z'); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string d = dir.path.string();
    ASSERT_TRUE(CacheFile::Write(d, 7, ".bin", kData, "test"));
    ASSERT_TRUE(CacheFile::Write(d, 9, ".bin", kData, "test"));
    const std::string path = CacheFile::PathOf(d, 7, ".bin");
    c.damage(path, CacheFile::PathOf(d, 9, ".bin"));
    EXPECT_FALSE(CacheFile::Read(d, 7, ".bin", "test")) << c.what;
    // The failed read itself must have removed the file, as nothing else touches it in between.
    EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    ASSERT_TRUE(CacheFile::Write(d, 7, ".bin", kData, "test")) << c.what;
    EXPECT_EQ(CacheFile::Read(d, 7, ".bin", "test"), kData) << c.what;
  }
}

}  // namespace
