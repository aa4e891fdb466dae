#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "CrashVfs.h"
#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/SqliteBlocks.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class PreferenceStoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs that overlap in time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("prefs_test_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run with the same process id may have left files behind, and an old database would
    // change what Open finds.
    fs::remove_all(dir_);
    // A parameterised test has a slash in its name, so this may have to create more than one
    // level.
    fs::create_directories(dir_);
    path_ = (dir_ / "prefs.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Finds the files that recovery renamed. A write-ahead log moved along with its database is left
  // out, so the result has one entry per recovered database.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0 &&
          e.path().string().find("-wal") == std::string::npos)
        out.push_back(e.path());
    return out;
  }

  fs::path dir_;
  std::string path_;
};

TEST(PreferenceStore, ValuesRoundTripByTypeAndMissingKeysReadDefaults) {
  auto s = PreferenceStore::Open(PreferenceStore::kMemoryPath);
  EXPECT_TRUE(s->SetInt("GOLD", -120).ok());
  EXPECT_TRUE(s->SetFloat("FILL_VALUE", 0.1f).ok());
  // The quote marks and the two-byte character would expose a value pasted into SQL text or
  // re-encoded on the way.
  EXPECT_TRUE(s->SetString("DataLevel", "{\"level\":3,\"name\":\"caf\xc3\xa9 'x'\"}").ok());
  EXPECT_TRUE(s->SetString("Empty", "").ok());

  EXPECT_EQ(s->GetInt("GOLD", 100), -120);
  EXPECT_EQ(s->GetFloat("FILL_VALUE"), 0.1f);  // exact: floats travel as doubles
  EXPECT_EQ(s->GetString("DataLevel"), "{\"level\":3,\"name\":\"caf\xc3\xa9 'x'\"}");
  EXPECT_TRUE(s->HasKey("Empty"));
  EXPECT_EQ(s->GetString("Empty", "default"), "");

  EXPECT_FALSE(s->HasKey("KEY"));
  EXPECT_EQ(s->GetInt("KEY", 7), 7);
  EXPECT_EQ(s->GetFloat("KEY", 2.5f), 2.5f);
  EXPECT_EQ(s->GetString("KEY", "d"), "d");

  EXPECT_TRUE(s->DeleteKey("GOLD").ok());
  EXPECT_EQ(s->GetInt("GOLD", 100), 100);
  EXPECT_TRUE(s->DeleteAll().ok());
  EXPECT_FALSE(s->HasKey("DataLevel"));
}

TEST(PreferenceStore, ReadingAnotherTypeGivesDefaultAndWarnsOncePerKey) {
  auto s = PreferenceStore::Open(PreferenceStore::kMemoryPath);
  s->SetString("TIME", "61");
  LogCapture log;
  EXPECT_EQ(s->GetInt("TIME", 5), 5);
  EXPECT_EQ(s->GetFloat("TIME", 1.5f), 1.5f);
  for (int frame = 0; frame < 10; ++frame) s->GetInt("TIME", 5);
  // Twelve mismatched reads came before this, one GetInt, one GetFloat and ten in the loop, yet
  // the key is reported once. A read made every frame must not flood the log.
  EXPECT_EQ(log.CountContaining("'TIME'", LogLevel::Warning), 1u);
  EXPECT_EQ(s->GetString("TIME"), "61");  // the stored value is untouched

  // A set of another type replaces the value and its type.
  s->SetInt("TIME", 61);
  EXPECT_EQ(s->GetInt("TIME"), 61);
  EXPECT_EQ(s->GetString("TIME", "none"), "none");
}

// Once each kind of write has run, more of them (each its own commit) take
// nothing from the heap through SQLite; values of any size, growing ones
// and ones past the largest kept block included, still survive a reopen.
TEST_F(PreferenceStoreFile, SteadyWritesTakeNoHeapBlocksAndAnySizeRoundTrips) {
  const std::string big(3 * sqlite_blocks::kLargestBlock, 'b');
  std::string grown;
  {
    auto s = PreferenceStore::Open(path_);
    // The heap counter below means something only if SQLite really allocates through these blocks.
    ASSERT_TRUE(sqlite_blocks::Installed());
    auto writeRound = [&](int i) {
      s->SetInt("coins", i);
      s->SetFloat("revenue", 0.5f * static_cast<float>(i));
      s->SetString("name", "player " + std::to_string(i));
    };
    // The first round inserts the three keys and the second replaces them, so both kinds of write
    // have fetched their blocks before the counter is read.
    writeRound(0);
    writeRound(1);
    const uint64_t before = sqlite_blocks::HeapFetches();
    for (int i = 2; i < 40; ++i) writeRound(i);
    EXPECT_EQ(sqlite_blocks::HeapFetches(), before);
    // The lengths are powers of three: 1, 3, 9 and so on up to 177147. The next, 531441, is past
    // the limit. The fill letter depends on the length, so a stale shorter value could not pass
    // for the last one, which is all 'j' (177147 % 26 is 9).
    for (int n = 1; n <= 200000; n *= 3) {
      grown.assign(static_cast<size_t>(n), static_cast<char>('a' + n % 26));
      ASSERT_TRUE(s->SetString("grown", grown).ok());
    }
    ASSERT_TRUE(s->SetString("big", big).ok());
  }
  auto s = PreferenceStore::Open(path_);
  // The last round had i = 39, so coins is 39 and revenue is 0.5 * 39 = 19.5, which a float holds
  // exactly.
  EXPECT_EQ(s->GetInt("coins"), 39);
  EXPECT_EQ(s->GetFloat("revenue"), 19.5f);
  EXPECT_EQ(s->GetString("grown"), grown);
  EXPECT_EQ(s->GetString("big"), big);
  EXPECT_TRUE(s->CheckIntegrity());
}

TEST_F(PreferenceStoreFile, ValuesSurviveReopenAndCheckpointTruncatesTheLog) {
  {
    auto s = PreferenceStore::Open(path_);
    ASSERT_TRUE(s->openStatus().ok());
    EXPECT_FALSE(s->memoryOnly());
    for (int i = 0; i < 20; ++i) s->SetInt("k" + std::to_string(i), i * 3);
    s->SetFloat("f", 3.25f);
    // Commits stay in the log until a checkpoint: none ran by itself.
    ASSERT_TRUE(fs::exists(path_ + "-wal"));
    // The 21 sets above each commit alone and add at least one page to the log, so it must exceed
    // 20 pages of 4096 bytes, or 81920. Sets gathered into one commit would leave it smaller.
    EXPECT_GT(fs::file_size(path_ + "-wal"), 20u * 4096u);
    EXPECT_TRUE(s->Checkpoint().ok());
    // The log is cut to zero bytes, not merely marked for reuse.
    EXPECT_EQ(fs::file_size(path_ + "-wal"), 0u);
    // This write starts the log again after the truncation; reading it back after the reopen shows
    // that it was not lost.
    s->SetString("after", "checkpoint");
  }
  auto s = PreferenceStore::Open(path_);
  EXPECT_EQ(s->GetInt("k19"), 57);
  EXPECT_EQ(s->GetFloat("f"), 3.25f);
  EXPECT_EQ(s->GetString("after"), "checkpoint");
  EXPECT_TRUE(s->CheckIntegrity());
}

// Each case leaves a file at the store's path that must not be used.
struct CorruptCase {
  // Used as the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  void (*make)(const std::string& path);
};

// The file is not empty and has no SQLite header, so it cannot pass for a new database.
void MakeGarbage(const std::string& p) {
  std::ofstream(p, std::ios::binary) << "this is not a database, just some text left behind\n";
}

// Builds a real store and then ruins one page in the middle. The 400 values of 200 bytes are 80000
// bytes, about 20 pages, so the page at offset 3 * 4096 = 12288 exists. The first page, with the
// header, stays intact, so the file still looks like a database until its pages are checked.
void MakeDamagedPages(const std::string& p) {
  {
    auto s = PreferenceStore::Open(p);
    for (int i = 0; i < 400; ++i) s->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
  }  // closing checkpoints everything into the main file
  // A failed ASSERT returns from this helper only, and it needs a void function.
  ASSERT_GT(fs::file_size(p), 8u * 4096u);
  // Opening for both reading and writing keeps the existing contents; writing alone would truncate
  // the file.
  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(3 * 4096);
  std::string junk(4096, '\xA5');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// Makes a healthy database whose prefs table has other columns. A check of the pages alone would
// accept it, so the layout has to be checked as well.
void MakeForeignDatabase(const std::string& p) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00');", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
}

class CorruptStore : public PreferenceStoreFile, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStore, IsMovedAsideWithOneErrorAndAFreshStoreWorks) {
  GetParam().make(path_);
  std::ifstream in(path_, std::ios::binary);
  // The extra parentheses stop this from being parsed as a function declaration. The bytes are
  // taken before Open, which moves the file away.
  std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();

  LogCapture log;
  StoreStatus st;
  auto s = PreferenceStore::Open(path_, &st);
  // Recovery counts as success: the status is ok and carries kRecovered, and the store is backed
  // by a file.
  EXPECT_TRUE(st.ok());
  EXPECT_TRUE(st.Has(StoreStatus::kRecovered));
  EXPECT_FALSE(s->memoryOnly());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(log.CountContaining("moved aside", LogLevel::Error), 1u);

  auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].string(), s->movedAsidePath());
  // The time stamp differs on each run, so only the length is compared: 17 characters of prefix
  // and 15 of stamp, 32 in all.
  EXPECT_EQ(aside[0].filename().string().size(), std::string("prefs.db.corrupt-20261223-054400").size());
  std::ifstream kept(aside[0], std::ios::binary);
  std::string keptBytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files' binary contents.
  EXPECT_TRUE(keptBytes == original) << "the moved file must be kept byte for byte";

  EXPECT_EQ(s->GetInt("GOLD", 100), 100);
  EXPECT_TRUE(s->SetInt("GOLD", 5).ok());
  // The first store must be closed before the reopen, which then has to find a normal file and
  // report no recovery.
  s.reset();
  auto again = PreferenceStore::Open(path_);
  EXPECT_EQ(again->GetInt("GOLD"), 5);
  EXPECT_FALSE(again->openStatus().Has(StoreStatus::kRecovered));
}

INSTANTIATE_TEST_SUITE_P(Files, CorruptStore,
                         ::testing::Values(CorruptCase{"Garbage", MakeGarbage},
                                           CorruptCase{"DamagedPages", MakeDamagedPages},
                                           CorruptCase{"ForeignLayout", MakeForeignDatabase}),
                         [](const auto& param) { return std::string(param.param.name); });

// Both opens usually fall within the same second, so a name built only from a stamp in seconds
// would collide and the first kept file could be lost.
TEST_F(PreferenceStoreFile, SecondCorruptionGetsItsOwnAsideName) {
  MakeGarbage(path_);
  PreferenceStore::Open(path_).reset();
  MakeGarbage(path_);
  LogCapture log;
  PreferenceStore::Open(path_).reset();
  EXPECT_EQ(AsideFiles().size(), 2u);
}

TEST_F(PreferenceStoreFile, UnusablePathFallsBackToMemoryWithOneError) {
  // The parent "folder" is a file, so nothing can be created under it.
  std::ofstream(dir_ / "blocker") << "x";
  LogCapture log;
  StoreStatus st;
  auto s = PreferenceStore::Open((dir_ / "blocker" / "prefs.db").string(), &st);
  // The status reports the failed open, but the returned store still works for this run. The error
  // must not read as corruption, since that would lead to files being moved aside.
  EXPECT_TRUE(st.failed());
  EXPECT_TRUE(st.Has(StoreStatus::kMemoryOnly));
  EXPECT_FALSE(st.Has(StoreStatus::kCorrupt));
  EXPECT_TRUE(s->memoryOnly());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(s->SetInt("GOLD", 9).ok());
  EXPECT_EQ(s->GetInt("GOLD"), 9);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "blocker"));  // nothing was moved
}

// SQLite treats a zero-length file as a new database, so there is nothing to recover or report.
TEST_F(PreferenceStoreFile, EmptyFileIsAFreshStoreNotACorruptOne) {
  std::ofstream(path_).close();
  LogCapture log;
  auto s = PreferenceStore::Open(path_);
  EXPECT_FALSE(s->openStatus().Has(StoreStatus::kRecovered));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(s->SetInt("a", 1).ok());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A full disk: writes fail, the values stay readable for the run, the
// handler hears once, and the pending keys land when space returns.
TEST_F(PreferenceStoreFile, FullDiskKeepsValuesPendingAndStoresThemWhenSpaceReturns) {
  {
    auto store = PreferenceStore::Open(path_);
    int failures = 0;
    store->SetWriteFailureHandler([&](const StoreStatus&) { ++failures; });
    ASSERT_TRUE(store->SetInt("level", 1).ok());
    store->Checkpoint();
    // Stands in for a full disk: each 64 KiB value needs at least 16 pages of 4096 bytes, which
    // cannot fit.
    store->LimitPages(2);
    const std::string big(64 * 1024, 'x');
    LogCapture log;
    for (int level = 2; level <= 6; ++level) {
      store->SetInt("level", level);
      store->SetString("blob" + std::to_string(level), big);
    }
    // Small updates may still fit between the failures; each run of failures is heard once.
    EXPECT_GE(failures, 1);
    // The log line and the handler call come in pairs, one pair for each run of failures.
    EXPECT_EQ(log.CountContaining("further failures are not logged"), static_cast<size_t>(failures));
    EXPECT_GT(store->pendingWrites(), 0u);
    EXPECT_EQ(store->GetInt("level"), 6);  // never dropped from memory
    store->LimitPages(0);
    // Zero lifts the limit. Once this set succeeds nothing may be left pending, so the earlier
    // blobs must have been written along with it.
    ASSERT_TRUE(store->SetInt("coins", 5).ok());
    EXPECT_EQ(store->pendingWrites(), 0u);
  }
  auto reopened = PreferenceStore::Open(path_);
  EXPECT_EQ(reopened->GetInt("level"), 6);
  EXPECT_EQ(reopened->GetInt("coins"), 5);
  EXPECT_EQ(reopened->GetString("blob6").size(), 64u * 1024u);
  EXPECT_TRUE(reopened->CheckIntegrity());
}

// The open runs in a child process; as root (CI) the child gives up root
// first, since root writes into read-only folders.
TEST_F(PreferenceStoreFile, ReadOnlyFolderLoadsTheValuesAndSaysProgressIsNotSaved) {
  {
    auto store = PreferenceStore::Open(path_);
    store->SetInt("level", 7);
  }
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  // Without write permission on the folder, TearDown could not delete the files in it. A
  // destructor also covers the early returns of a failed ASSERT or GTEST_SKIP.
  struct Restore {
    fs::path d;
    ~Restore() { fs::permissions(d, fs::perms::owner_all); }
  } restore{dir_};
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The order matters: after setuid gives up root, the process may no longer change its groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    // If the folder can still be written to, the test would prove nothing, so the parent skips it.
    if (access(dir_.c_str(), W_OK) == 0) _exit(4);
    int code = 0;
    {
      // This block destroys the store and the capture before _exit, which runs no destructors.
      LogCapture log;
      auto store = PreferenceStore::Open(path_);
      // The first failed check sets the code and ends the chain, so the final set runs only when
      // the three checks before it passed.
      if (!store->readOnly())
        code = 10;
      else if (store->GetInt("level") != 7)
        code = 11;
      else if (log.CountContaining("progress will not be saved", LogLevel::Error) != 1u)
        code = 12;
      else if (store->SetInt("level", 8); store->GetInt("level") != 8)
        code = 13;
    }
    // _exit keeps the child from returning into the test runner, where it would run the parent's
    // remaining tests and delete its folder.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  if (code == 3 || code == 4) GTEST_SKIP() << "cannot run as a user that read-only folders stop";
  // 10: not read-only, 11: value not loaded, 12: no single log line, 13: the run's value lost.
  EXPECT_EQ(code, 0);
}

// What another process would find in the file now (committed rows only).
int CommittedRows(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  int n = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// Inside a batch every read sees the new values at once, the file holds none
// of them until the outermost batch ends, and an inner batch's end stores
// nothing on its own.
TEST_F(PreferenceStoreFile, BatchIsSeenAtOnceAndStoredWhenTheOutermostEnds) {
  auto store = PreferenceStore::Open(path_);
  ASSERT_TRUE(store->SetInt("GOLD", 100).ok());
  {
    PreferenceStore::Batch outer(*store);
    store->SetInt("GOLD", 50);
    {
      PreferenceStore::Batch inner(*store);
      store->SetInt("DAMAGE_UP_LEVEL", 1);
      store->DeleteKey("GOLD_OFFLINE");
    }
    store->SetString("note", "bought");
    EXPECT_EQ(store->GetInt("GOLD"), 50);
    EXPECT_EQ(store->GetInt("DAMAGE_UP_LEVEL"), 1);
    EXPECT_EQ(CommittedRows(path_), 1);  // only the GOLD stored before the batch
    const auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 3u);  // a recording made now keeps what the run sees
    EXPECT_EQ(entries[0].key, "DAMAGE_UP_LEVEL");
    EXPECT_EQ(std::get<int>(entries[1].value), 50);
  }
  EXPECT_EQ(store->pendingWrites(), 0u);
  EXPECT_EQ(CommittedRows(path_), 3);
  store.reset();
  auto reopened = PreferenceStore::Open(path_);
  EXPECT_EQ(reopened->GetInt("GOLD"), 50);
  EXPECT_EQ(reopened->GetInt("DAMAGE_UP_LEVEL"), 1);
  EXPECT_EQ(reopened->GetString("note"), "bought");
  // DeleteAll inside a batch: nothing of the old values reads back, nor is stored.
  {
    PreferenceStore::Batch batch(*reopened);
    reopened->DeleteAll();
    reopened->SetInt("GOLD", 7);
    EXPECT_FALSE(reopened->HasKey("note"));
    EXPECT_EQ(CommittedRows(path_), 3);
  }
  EXPECT_EQ(CommittedRows(path_), 1);
  EXPECT_EQ(reopened->GetInt("GOLD"), 7);
}

// A purchase (coins, price and level) made in a child that is killed at each
// file write or sync of it in turn, a write cut in half or not begun: each
// restart finds the purchase whole or not at all. The same three
// writes without a batch tear at some kill, which shows the kills land.
TEST_F(PreferenceStoreFile, KillAtAnyWriteOfABatchKeepsAllOrNone) {
  {
    auto store = PreferenceStore::Open(path_);
    store->SetInt("GOLD", 100);
    store->SetInt("PRICE", 50);
    store->SetInt("LEVEL", 0);
  }
  struct Found {
    int gold, price, level;
  };
  long writes_ = 0;
  auto run = [&](bool batch, long killAt, bool torn) -> std::optional<Found> {
    const pid_t child = fork();
    if (child == 0) {
      crashvfs::Install();
      auto store = PreferenceStore::Open(path_);
      crashvfs::Arm(killAt, torn);
      {
        std::optional<PreferenceStore::Batch> b;
        if (batch) b.emplace(*store);
        store->SetInt("GOLD", store->GetInt("GOLD") - store->GetInt("PRICE"));
        store->SetInt("PRICE", store->GetInt("PRICE") + 50);
        store->SetInt("LEVEL", store->GetInt("LEVEL") + 1);
      }
      _exit(static_cast<int>(std::min(crashvfs::Steps(), 250L)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (killAt == 0 && WIFEXITED(status)) writes_ = WEXITSTATUS(status);
    auto store = PreferenceStore::Open(path_);
    Found f{store->GetInt("GOLD"), store->GetInt("PRICE"), store->GetInt("LEVEL")};
    // Back to the start for the next kill.
    store->SetInt("GOLD", 100);
    store->SetInt("PRICE", 50);
    store->SetInt("LEVEL", 0);
    return f;
  };
  auto whole = [](const Found& f) {
    return (f.gold == 100 && f.price == 50 && f.level == 0) || (f.gold == 50 && f.price == 100 && f.level == 1);
  };
  for (bool batch : {true, false}) {
    // A run to the end counts the writes the purchase takes and keeps it.
    EXPECT_EQ(run(batch, 0, false)->level, 1);
    const long writes = writes_;
    ASSERT_GT(writes, 1) << "batch " << batch;
    int torn = 0, done = 0;
    for (long at = 1; at <= writes; ++at)
      for (bool half : {false, true}) {
        const Found f = *run(batch, at, half);
        torn += !whole(f);
        done += f.level == 1;
      }
    if (batch) {
      EXPECT_EQ(torn, 0);
      EXPECT_GT(done, 0);  // killed at the sync after the commit: the purchase is kept
    } else {
      EXPECT_GT(torn, 0);
    }
  }
}

// A batch that cannot be stored (full disk) is kept whole in memory and
// pending; a later single write does not land part of it: everything waiting
// is stored together once there is room.
TEST_F(PreferenceStoreFile, FailedBatchStaysPendingAndLandsWhole) {
  auto store = PreferenceStore::Open(path_);
  ASSERT_TRUE(store->SetInt("GOLD", 100).ok());
  store->Checkpoint();
  store->LimitPages(2);
  LogCapture log;
  {
    PreferenceStore::Batch batch(*store);
    store->SetInt("GOLD", 0);
    store->SetString("skin", std::string(64 * 1024, 'x'));
  }
  EXPECT_EQ(store->pendingWrites(), 2u);
  EXPECT_EQ(store->GetInt("GOLD"), 0);
  EXPECT_TRUE(store->SetInt("small", 1).failed());  // joins the waiting batch, which still does not fit
  EXPECT_EQ(log.CountContaining("further failures are not logged"), 1u) << "one run of failures, one line";
  store.reset();
  {
    auto reopened = PreferenceStore::Open(path_);
    EXPECT_EQ(reopened->GetInt("GOLD"), 100);
    EXPECT_FALSE(reopened->HasKey("skin"));
    EXPECT_FALSE(reopened->HasKey("small"));
    reopened->LimitPages(2);
    {
      PreferenceStore::Batch batch(*reopened);
      reopened->SetInt("GOLD", 0);
      reopened->SetString("skin", std::string(64 * 1024, 'x'));
    }
    reopened->LimitPages(0);
    EXPECT_TRUE(reopened->SetInt("small", 1).ok());
    EXPECT_EQ(reopened->pendingWrites(), 0u);
  }
  auto last = PreferenceStore::Open(path_);
  EXPECT_EQ(last->GetInt("GOLD"), 0);
  EXPECT_EQ(last->GetString("skin").size(), 64u * 1024u);
  EXPECT_EQ(last->GetInt("small"), 1);
}

}  // namespace
}  // namespace eng
