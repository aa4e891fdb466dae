/*
 * Keeps typed preferences in one SQLite table and answers reads from a cache filled when the store
 * opens. Open tries the file, replaces a corrupt one with a fresh one, loads one it cannot open
 * for writing, and otherwise falls back to memory, so the caller gets a store object in each case.
 * A write changes the cache first and the table second; a key not stored yet, because a batch is
 * open or a write failed, waits in pending_ until StorePending writes the waiting keys together.
 * Commits go to SQLite's write-ahead log, which Checkpoint and Close fold into the main file.
 */
#include "engine/data/PreferenceStore.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/data/SqliteBlocks.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

const char* TypeName(PreferenceStore::ValueType t) {
  switch (t) {
    case PreferenceStore::ValueType::Int: return "int";
    case PreferenceStore::ValueType::Float: return "float";
    case PreferenceStore::ValueType::String: return "string";
  }
  return "unknown";
}

// Maps an SQLite result code to our detail bits.
uint32_t Classify(int rc) {
  // Extended codes carry the primary code in their low byte: SQLITE_IOERR_WRITE is 778, and 778 &
  // 0xff is 10, SQLITE_IOERR, which falls to the default.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return StoreStatus::kCorrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return StoreStatus::kBusy;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return StoreStatus::kCannotOpen;
    case SQLITE_MISUSE:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG: return StoreStatus::kInvalidArgument;
    default: return StoreStatus::kIoError;  // IOERR, FULL, READONLY, NOMEM, ...
  }
}

// Call it before another call on db replaces the message. db is null when SQLite could not
// allocate a handle.
std::string Describe(sqlite3* db, int rc, std::string_view what) {
  std::string s(what);
  s += ": ";
  s += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  s += " (code ";
  s += std::to_string(rc);
  s += ")";
  return s;
}

// "20261223-054400" in local time.
std::string Timestamp() {
  std::time_t now = WallClock::CurrentSeconds();
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames the database (and its log, which belongs to it) out of the way.
// Returns the new name, or empty when the file could not be moved.
std::string MoveAside(const std::string& path, std::string* error) {
  // The time has one-second steps, so a second move within the same second meets a taken name and
  // gets a suffix: corrupt-20261223-054400, then corrupt-20261223-054400-2.
  std::string base = path + ".corrupt-" + Timestamp();
  std::string target = base;
  std::error_code ec;
  // Never over an earlier copy (or its log): each one may hold the only trace of lost values.
  auto taken = [](const std::string& t) {
    std::error_code e;
    return fs::exists(t, e) || fs::exists(t + "-wal", e) || e;
  };
  for (int n = 2; taken(target); ++n) {
    if (n > 100000) {
      *error = "cannot find a free name to move it to";
      return {};
    }
    target = base + "-" + std::to_string(n);
  }
  fs::rename(path, target, ec);
  if (ec) {
    *error = "cannot rename it: " + ec.message();
    return {};
  }
  // SQLite finds a log by the database's name plus the suffix, so the log must follow the rename
  // to stay part of the copy.
  for (const char* suffix : {"-wal", "-journal"}) {
    std::error_code e2;
    if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, target + suffix, e2);
  }
  std::error_code e3;
  fs::remove(path + "-shm", e3);  // shared-memory index, rebuilt from the log
  return target;
}

// SQLite calls this after each commit to the log with the log's length in pages. self is the
// store's walPages_, which Exec compares with kWalPagesLimit.
int OnWalCommit(void* self, sqlite3*, const char*, int pages) {
  *static_cast<int*>(self) = pages;
  return SQLITE_OK;
}

}  // namespace

namespace {
// Reads the type and value columns starting at `col`.
template <class Cached, class ValueType>
Cached DecodeRow(sqlite3_stmt* st, int col) {
  Cached c;
  c.present = true;
  c.type = static_cast<ValueType>(sqlite3_column_int(st, col));
  switch (c.type) {
    case ValueType::Int: {
      sqlite3_int64 v = sqlite3_column_int64(st, col + 1);
      // Clamped, not wrapped: a stored 3000000000 reads as 2147483647.
      c.value = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
      break;
    }
    case ValueType::Float: c.value = sqlite3_column_double(st, col + 1); break;
    case ValueType::String: {
      const unsigned char* t = sqlite3_column_text(st, col + 1);
      // Using the byte count keeps zero bytes inside the value, where a C string would end.
      int n = sqlite3_column_bytes(st, col + 1);
      c.value = std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(n));
      break;
    }
    default: break;  // a type code we never write: every getter reports it
  }
  return c;
}
}  // namespace

// What happened to the file is told by the status. An ok status with kRecovered means a fresh file
// after the old one moved aside; ok with kMemoryOnly means values were loaded but will not be
// saved; failed with kMemoryOnly means an empty store in memory.
std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path, StoreStatus* statusOut) {
  // Before SQLite starts (its first open): writes during play then reuse
  // SQLite's freed blocks instead of calling the heap.
  sqlite_blocks::Install();
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  store->path_ = path;
  const bool memory = path.empty() || path == kMemoryPath;
  StoreStatus st;
  if (memory) {
    st = store->OpenFile(kMemoryPath);
    store->memoryOnly_ = true;
  } else {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    st = store->OpenFile(path);
    // Only corruption moves the file away. A busy or unreachable file may be whole, and renaming
    // it would hide good values.
    if (st.failed() && st.Has(StoreStatus::kCorrupt)) {
      store->Close();
      std::string why = st.detail;
      std::string moveError;
      std::string aside = MoveAside(path, &moveError);
      if (!aside.empty()) {
        store->movedAside_ = aside;
        StoreStatus fresh = store->OpenFile(path);
        if (fresh.ok()) {
          st = StoreStatus::Ok(StoreStatus::kRecovered | StoreStatus::kCorrupt);
          st.detail = "preference store '" + path + "' was corrupt (" + why + "); moved aside to '" + aside +
                      "' and started fresh";
        } else {
          st = fresh;
          st.bits |= StoreStatus::kCorrupt;
          st.detail = "preference store '" + path + "' was corrupt (" + why + ") and moved aside to '" + aside +
                      "', but a fresh one cannot be opened: " + fresh.detail;
        }
      } else {
        st.detail = "preference store '" + path + "' is corrupt (" + why + ") and " + moveError;
      }
    } else if (st.failed()) {
      st.detail = "preference store '" + path + "' cannot be opened: " + st.detail;
      std::error_code e;
      if (fs::is_regular_file(path, e) && store->OpenReadOnly(path)) {
        st = StoreStatus::Ok(StoreStatus::kMemoryOnly);
        st.detail = "preference store '" + path +
                    "' can be read but not written; values are loaded, progress will not be saved";
      }
    }
    if (st.failed()) {
      // The game still runs: values live in memory for this run.
      store->Close();
      StoreStatus mem = store->OpenFile(kMemoryPath);
      store->memoryOnly_ = true;
      st.bits |= StoreStatus::kMemoryOnly;
      st.detail += "; preferences are kept in memory for this run only";
      if (mem.failed()) st.detail += " (" + mem.detail + ")";
    }
    if (!st.detail.empty()) Log::Error(st.detail);
  }
  store->openStatus_ = st;
  if (statusOut) *statusOut = st;
  return store;
}

PreferenceStore::~PreferenceStore() { Close(); }

// Copies the file's rows into the cache over an empty memory database and holds no handle on the
// file afterwards. False leaves the store closed, and Open then tries memory.
bool PreferenceStore::OpenReadOnly(const std::string& path) {
  Close();
  // immutable: no log or lock files are needed (none can be made here).
  const std::string uri = "file:" + path + "?immutable=1";
  sqlite3* ro = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unordered_map<std::string, Cached, KeyHash, std::equal_to<>> values;
  bool ok = rc == SQLITE_OK;
  if (ok) {
    sqlite3_stmt* st = nullptr;
    ok = sqlite3_prepare_v2(ro, "SELECT key, type, value FROM prefs", -1, &st, nullptr) == SQLITE_OK;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* k = sqlite3_column_text(st, 0);
      values.insert_or_assign(
          std::string(k ? reinterpret_cast<const char*>(k) : "", static_cast<size_t>(sqlite3_column_bytes(st, 0))),
          DecodeRow<Cached, ValueType>(st, 1));
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(ro);
  // The memory store opens before the cache is filled: its LoadAll marks the empty database as
  // complete, and that mark stays, so a key the file lacked reads as absent without a query.
  if (!ok || OpenFile(kMemoryPath).failed()) {
    Close();
    return false;
  }
  // Writes go to memory; reads see the file's values until then.
  cache_ = std::move(values);
  memoryOnly_ = true;
  readOnly_ = true;
  return true;
}

// The order matters: the file is checked before anything changes it, the table exists before
// Prepare compiles statements against it, and LoadAll comes last. A failure after the open returns
// with db_ still set, and the caller closes it.
StoreStatus PreferenceStore::OpenFile(const std::string& path) {
  const bool memory = path == kMemoryPath;
  int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    StoreStatus s = StoreStatus::Fail(Classify(rc) | StoreStatus::kCannotOpen, Describe(db_, rc, "open"));
    Close();
    return s;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game holding the file gets a moment to finish.
  sqlite3_busy_timeout(db_, 1000);

  auto exec = [&](const char* sql, std::string* firstRow) -> int {
    sqlite3_stmt* st = nullptr;
    int r = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (r != SQLITE_OK) return r;
    while ((r = sqlite3_step(st)) == SQLITE_ROW)
      if (firstRow && firstRow->empty()) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        *firstRow = t ? reinterpret_cast<const char*>(t) : "";
      }
    sqlite3_finalize(st);
    return r == SQLITE_DONE ? SQLITE_OK : r;
  };
  auto fail = [&](int r, const char* what) { return StoreStatus::Fail(Classify(r), Describe(db_, r, what)); };

  if (!memory) {
    std::string check;
    // Opening does not read the file yet, so one that is no database is first noticed here, as an
    // error code. Damage the check itself finds comes back as rows of text, hence the second test.
    rc = exec("PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return fail(rc, "integrity check");
    if (check != "ok") return StoreStatus::Fail(StoreStatus::kCorrupt, "integrity check: " + check);
    // A database of another layout is not ours: find out before changing it.
    std::string tables;
    rc = exec("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &tables);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    if (tables != "0") {
      sqlite3_stmt* probe = nullptr;
      // LIMIT 0 and no step: compiling alone fails if a column is missing. The kCorrupt result
      // makes Open move the file aside rather than write into it.
      rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs LIMIT 0", -1, &probe, nullptr);
      sqlite3_finalize(probe);
      if (rc != SQLITE_OK)
        return StoreStatus::Fail(StoreStatus::kCorrupt, Describe(db_, rc, "unexpected table layout"));
    }
    std::string mode;
    // SQLite answers a refused change with the mode still in force, not with an error, so the
    // returned row is compared. A memory database cannot use WAL and skips this block.
    rc = exec("PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    if (mode != "wal") return StoreStatus::Fail(StoreStatus::kIoError, "journal mode: WAL refused (" + mode + ")");
  }
  // In WAL mode FULL syncs the log at each commit; with NORMAL a power loss could drop the last
  // Sets although they had returned.
  rc = exec("PRAGMA synchronous=FULL", nullptr);
  if (rc != SQLITE_OK) return fail(rc, "synchronous");
  // Checkpoints only when asked: never in the middle of a frame.
  sqlite3_wal_autocheckpoint(db_, 0);
  // Must follow the call above: SQLite runs automatic checkpoints through this same hook, so
  // changing them afterwards would remove OnWalCommit and walPages_ would stop being updated.
  sqlite3_wal_hook(db_, &OnWalCommit, &walPages_);
  rc = exec(
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
      " WITHOUT ROWID",
      nullptr);
  if (rc != SQLITE_OK) return fail(rc, "create table");
  StoreStatus s = Prepare();
  // ready_ lets Close run a checkpoint, so it is set only when the statements exist. A failed
  // LoadAll does not fail the open: reads then go key by key.
  ready_ = s.ok();
  if (ready_) LoadAll();
  return s;
}

StoreStatus PreferenceStore::Prepare() {
  struct S {
    sqlite3_stmt** stmt;
    const char* sql;
  } list[] = {
      {&select_, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&upsert_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
       " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (auto& s : list) {
    int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) return StoreStatus::Fail(Classify(rc), Describe(db_, rc, "prepare"));
  }
  return StoreStatus::Ok();
}

// Afterwards reads find nothing and writes return kCannotOpen, because both test the statement
// pointers, which are null again. A second call returns at once.
void PreferenceStore::Close() {
  if (!db_) return;
  // A batch still open at close is stored as it stands: the values are the
  // ones this run has been showing.
  batchDepth_ = 0;
  // Checkpoint also stores the pending keys, so it must run while the statements and the cache
  // still exist.
  if (ready_ && !memoryOnly_) Checkpoint();
  ready_ = false;
  for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
  walPages_ = 0;
  cache_.clear();
  complete_ = false;
}

// ---------------------------------------------------------------- reads

void PreferenceStore::LoadAll() {
  // Preferences are small: reading them all once makes every Get a memory
  // lookup, misses included.
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* k = sqlite3_column_text(st, 0);
      std::string key(k ? reinterpret_cast<const char*>(k) : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
      cache_.insert_or_assign(std::move(key), DecodeRow<Cached, ValueType>(st, 1));
    }
    sqlite3_finalize(st);
  }
  // Also false when the statement could not be prepared. complete_ lets Lookup call a key absent
  // without asking SQLite, so a partial read must not set it.
  complete_ = rc == SQLITE_DONE;
  if (!complete_) {
    // Per-key reads still work; they fetch what the bulk read could not.
    cache_.clear();
    Log::Warning(Str("Preference store '", path_, "': reading all values failed (", sqlite3_errmsg(db_),
                     "); reading them one by one"));
  }
}

// Lists what the store would hold once the pending keys are written, sorted by key. With A=1 and
// B=2 stored, a pending delete of A and a pending C=3, the result is B=2, C=3.
std::vector<PreferenceStore::Entry> PreferenceStore::Entries() {
  std::vector<Entry> out;
  if (!db_) return out;
  std::map<std::string, Cached, std::less<>> rows;
  sqlite3_stmt* st = nullptr;
  if (!deleteAllPending_) {
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* k = sqlite3_column_text(st, 0);
      rows.insert_or_assign(
          std::string(k ? reinterpret_cast<const char*>(k) : "", static_cast<size_t>(sqlite3_column_bytes(st, 0))),
          DecodeRow<Cached, ValueType>(st, 1));
    }
    sqlite3_finalize(st);
  }
  // What this run set but has not stored yet is what the store holds for it.
  for (const std::string& key : pending_) {
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second.present)
      rows.insert_or_assign(key, it->second);
    else
      rows.erase(key);
  }
  out.reserve(rows.size());
  for (auto& [key, c] : rows) out.push_back({key, c.type, std::move(c.value)});
  return out;
}

// Returns the cached entry, reading it from SQLite first if the bulk load failed. The reference
// stays good when the cache grows, but not after DeleteAll or Close clears it.
PreferenceStore::Cached& PreferenceStore::Lookup(std::string_view key) {
  static Cached absent;  // never present, so no caller changes it
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (complete_ || !select_) return absent;
  sqlite3_reset(select_);
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(select_);
  Cached c;
  if (rc == SQLITE_ROW) {
    c = DecodeRow<Cached, ValueType>(select_, 0);
  } else if (rc != SQLITE_DONE) {
    // A failed read is not cached, so the next read of the key tries again; a real miss is kept
    // and asked only once.
    Log::Error(Str("Preference store: reading '", key, "' failed: ", sqlite3_errmsg(db_)));
    sqlite3_reset(select_);
    return absent;
  }
  sqlite3_reset(select_);
  return cache_.emplace(std::string(key), std::move(c)).first->second;
}

void PreferenceStore::WarnType(std::string_view key, Cached& c, ValueType asked) {
  if (c.warned) return;  // a per-frame read must not flood the log
  c.warned = true;
  Log::Warning(Str("Preference '", key, "' holds a ", TypeName(c.type), " value, read as ", TypeName(asked),
                   "; using the default"));
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
  Cached& c = Lookup(key);
  if (!c.present) return defaultValue;
  if (c.type != ValueType::Int) {
    WarnType(key, c, ValueType::Int);
    return defaultValue;
  }
  return std::get<int>(c.value);
}

// There is no conversion between types: after SetInt(key, 3), GetFloat(key, 1.5f) warns and
// returns 1.5. A float is kept as a double, which holds it exactly, so the cast back gives the
// same float.
float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
  Cached& c = Lookup(key);
  if (!c.present) return defaultValue;
  if (c.type != ValueType::Float) {
    WarnType(key, c, ValueType::Float);
    return defaultValue;
  }
  return static_cast<float>(std::get<double>(c.value));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  std::string s;
  ReadString(key, s, defaultValue);
  return s;
}

void PreferenceStore::ReadString(std::string_view key, std::string& into, std::string_view defaultValue) {
  Cached& c = Lookup(key);
  if (!c.present) return void(into.assign(defaultValue));
  if (c.type != ValueType::String) {
    WarnType(key, c, ValueType::String);
    return void(into.assign(defaultValue));
  }
  into.assign(std::get<std::string>(c.value));
}

bool PreferenceStore::HasKey(std::string_view key) { return Lookup(key).present; }

// ---------------------------------------------------------------- writes

StoreStatus PreferenceStore::Exec(sqlite3_stmt* stmt, const char* what) {
  int rc = sqlite3_step(stmt);
  StoreStatus s = StoreStatus::Ok();
  if (rc != SQLITE_DONE) {
    s = StoreStatus::Fail(Classify(rc), Describe(db_, rc, what));
    // One error per run of failures (a full disk fails every write).
    const bool first = !writeFailing_;
    if (first) Log::Error("Preference store '" + path_ + "': " + s.detail + "; further failures are not logged");
    writeFailing_ = true;
    if (first && onWriteFailure_) onWriteFailure_(s);
  } else if (writeFailing_ && sqlite3_get_autocommit(db_)) {  // a statement inside a transaction proves nothing yet
    writeFailing_ = false;
    Log::Info("Preference store '" + path_ + "': writes succeed again");
  }
  sqlite3_reset(stmt);
  // The bindings may point into the caller's strings (SQLITE_STATIC), so they are dropped before
  // those can go away.
  sqlite3_clear_bindings(stmt);
  // OnWalCommit set walPages_ during the step. A checkpoint inside an open write transaction would
  // fail, hence the autocommit test.
  if (s.ok() && walPages_ > kWalPagesLimit && sqlite3_get_autocommit(db_)) {
    // Only a game that never reaches a safe point gets here.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    walPages_ = 0;
  }
  return s;
}

// On an open store the cache takes the new value at once; the table gets it now, at the batch's
// end, or on a later try. The status speaks only of the table, and inside a batch it is Ok before
// anything is stored.
StoreStatus PreferenceStore::Write(std::string_view key, ValueType type,
                                   const std::variant<int, double, std::string>& v) {
  if (!upsert_) return StoreStatus::Fail(StoreStatus::kCannotOpen, "store is not open");
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(std::string(key), Cached{}).first;
  // A failed write still changes the value for this run, so the game stays
  // consistent with itself; the key stays pending until a retry stores it.
  it->second.present = true;
  it->second.warned = false;
  it->second.type = type;
  it->second.value = v;
  if (batchDepth_ > 0 || deleteAllPending_ || !pending_.empty()) {
    // Stored with the batch, or together with the keys still waiting (a
    // failed batch must not land half by a later single write).
    pending_.insert(it->first);
    return batchDepth_ > 0 ? StoreStatus::Ok() : StorePending();
  }
  StoreStatus s = Store(key, it->second);
  if (s.failed()) pending_.insert(it->first);
  return s;
}

// Only the outermost end stores: from depth 2 the count drops to 1 and nothing is written, from 1
// it drops to 0 and StorePending runs.
StoreStatus PreferenceStore::EndBatch() {
  if (batchDepth_ == 0) return StoreStatus::Fail(StoreStatus::kInvalidArgument, "no batch is open");
  if (--batchDepth_ > 0) return StoreStatus::Ok();
  return StorePending();
}

// pending_ holds keys, not values. Each value is read from the cache now, so a key set to 5 and
// then 7 in one batch is stored as 7.
StoreStatus PreferenceStore::StorePending() {
  if (pending_.empty() && !deleteAllPending_) return StoreStatus::Ok();
  if (!upsert_ || !delete_) return StoreStatus::Fail(StoreStatus::kCannotOpen, "store is not open");
  // A single key needs no transaction of its own.
  const bool many = pending_.size() + (deleteAllPending_ ? 1 : 0) > 1;
  StoreStatus s = many ? Exec(begin_, "begin") : StoreStatus::Ok();
  // Goes first because the pending keys were changed after the DeleteAll; the other way round it
  // would wipe them.
  if (s.ok() && deleteAllPending_) s = Exec(deleteAll_, "delete all");
  for (auto k = pending_.begin(); s.ok() && k != pending_.end(); ++k) {
    auto it = cache_.find(*k);
    s = Store(*k, it == cache_.end() ? Cached{} : it->second);
  }
  if (s.ok() && many) s = Exec(commit_, "commit");
  if (s.failed()) {
    // Nothing of it is kept: all of it waits for the next try.
    if (!sqlite3_get_autocommit(db_)) {
      // Some errors, such as a full disk, can make SQLite roll back by itself, so this runs only
      // if a transaction is left. It bypasses Exec on purpose: a successful ROLLBACK there would
      // clear writeFailing_ and log that writes succeed again.
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
    return s;
  }
  pending_.clear();
  deleteAllPending_ = false;
  return s;
}

// Brings one key's row in line with its cached state; an absent key's row is deleted, which also
// succeeds if there is none. Bound strings are lent, not copied, and Exec lets go of them before
// it returns.
StoreStatus PreferenceStore::Store(std::string_view key, const Cached& c) {
  if (!c.present) {
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return Exec(delete_, "delete");
  }
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(c.type));
  if (const int* i = std::get_if<int>(&c.value))
    sqlite3_bind_int(upsert_, 3, *i);
  else if (const double* d = std::get_if<double>(&c.value))
    sqlite3_bind_double(upsert_, 3, *d);
  else {
    const std::string& t = std::get<std::string>(c.value);
    sqlite3_bind_text(upsert_, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  }
  return Exec(upsert_, "write");
}

StoreStatus PreferenceStore::RetryPending() {
  if (batchDepth_ > 0) return StoreStatus::Ok();  // the batch's end stores them
  return StorePending();
}

StoreStatus PreferenceStore::SetInt(std::string_view key, int value) { return Write(key, ValueType::Int, value); }

StoreStatus PreferenceStore::SetFloat(std::string_view key, float value) {
  return Write(key, ValueType::Float, static_cast<double>(value));
}

StoreStatus PreferenceStore::SetString(std::string_view key, std::string_view value) {
  return Write(key, ValueType::String, std::string(value));
}

StoreStatus PreferenceStore::DeleteKey(std::string_view key) {
  if (!delete_) return StoreStatus::Fail(StoreStatus::kCannotOpen, "store is not open");
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(std::string(key), Cached{}).first;
  // Marked absent rather than erased: if the cache is not complete, Lookup would otherwise fetch
  // the old row while the delete is still waiting. StorePending and Entries read the mark as a
  // removal too.
  it->second = Cached{};
  if (batchDepth_ > 0 || deleteAllPending_ || !pending_.empty()) {
    pending_.insert(it->first);
    return batchDepth_ > 0 ? StoreStatus::Ok() : StorePending();
  }
  StoreStatus s = Store(key, it->second);
  if (s.failed()) pending_.insert(it->first);
  return s;
}

StoreStatus PreferenceStore::DeleteAll() {
  if (!deleteAll_) return StoreStatus::Fail(StoreStatus::kCannotOpen, "store is not open");
  // Nothing is stored any more, so the (empty) cache is the whole store.
  cache_.clear();
  complete_ = true;
  // Earlier waiting changes are dropped because the delete covers them; keys set later join
  // pending_ again and are written after it.
  pending_.clear();
  deleteAllPending_ = true;
  return batchDepth_ > 0 ? StoreStatus::Ok() : StorePending();
}

// ---------------------------------------------------------------- maintenance

StoreStatus PreferenceStore::Checkpoint() {
  if (!db_ || memoryOnly_) return StoreStatus::Ok();
  if (batchDepth_ == 0) StorePending();
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    StoreStatus s = StoreStatus::Fail(Classify(rc), Describe(db_, rc, "checkpoint"));
    Log::Warning("Preference store '" + path_ + "': " + s.detail);
    return s;
  }
  walPages_ = 0;
  return StoreStatus::Ok();
}

// Past the cap a write that needs a new page fails with SQLITE_FULL, which Classify reports as
// kIoError. SQLite does not set the cap below the current size.
void PreferenceStore::LimitPages(int pages) {
  if (!db_) return;
  const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages > 0 ? pages : 1073741823);
  sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

// A sound database gives the single row "ok"; otherwise each problem is a row, joined here by line
// breaks. If the check cannot run, the report holds the SQLite error; on a closed store it is left
// untouched.
bool PreferenceStore::CheckIntegrity(std::string* report) {
  if (!db_) return false;
  sqlite3_stmt* st = nullptr;
  std::string out;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      if (!out.empty()) out += '\n';
      out += t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) out = Describe(db_, rc, "integrity check");
  if (report) *report = out;
  return rc == SQLITE_OK && out == "ok";
}

}  // namespace eng
