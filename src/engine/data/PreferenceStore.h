#pragma once
// Typed key-value preferences on SQLite 3.
//
// Rules of the store:
// - Every Set/Delete is one committed transaction before it returns (WAL
//   journal, synchronous=FULL): a value whose Set returned ok survives a
//   crash or power cut that happens after the return.
// - Inside a batch (Batch, or BeginBatch/EndBatch) Sets and Deletes change
//   the values at once, for every Get, but are stored together in one
//   transaction when the outermost batch ends: a crash before that keeps none
//   of them, never some. A player's action that moves several keys (coins
//   and what they bought) runs in one batch. Batches nest; an inner one joins
//   the outer one. A batch that cannot be stored keeps all its keys pending
//   and they are retried together.
// - One row per key holds the value and its type (int, float, string). A Set
//   of another type replaces the row; a Get of the wrong type returns the
//   caller's default and logs a warning (once per key and run).
// - All values are read into memory at Open (one prepared statement); Gets
//   are served from there (this object is the only writer of its file). If
//   that bulk read fails, each key is read by a prepared statement once.
// - WAL checkpoints never run on their own: call Checkpoint() at safe points
//   (scene changes, pause, close). Closing checkpoints. As a safety valve a
//   Set checkpoints passively once the log passes kWalPagesLimit pages.
// - A write that fails (full disk, I/O error) keeps the value in memory and
//   the key pending; every later write and Checkpoint() retries the pending
//   keys first, so progress lands once space returns. The failure handler
//   hears of the first failure of each run of failures.
// - A file that can be read but not written (read-only folder or file) is
//   loaded read-only: values are there, writes stay in memory (readOnly()).
// - A file that is not a database or fails its integrity check at Open is
//   renamed to "<path>.corrupt-YYYYMMDD-HHMMSS", a fresh store is opened and
//   exactly one error is logged. If no file can be used at all the store
//   runs in memory for this run (and says so); it never throws.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "engine/data/StoreStatus.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class PreferenceStore {
 public:
  static constexpr const char* kMemoryPath = ":memory:";
  // Pages of write-ahead log (4 KiB each) after which a Set checkpoints.
  static constexpr int kWalPagesLimit = 4096;

  enum class ValueType : int { Int = 0, Float = 1, String = 2 };

  // Opens (or creates) the store at `path`, creating missing parent folders;
  // ":memory:" gives a store that lasts as long as the object. Always returns
  // a usable store; `status` (optional) tells how the open went.
  static std::unique_ptr<PreferenceStore> Open(const std::string& path, StoreStatus* status = nullptr);
  // A store in memory only (tests).
  static std::unique_ptr<PreferenceStore> OpenMemory() { return Open(kMemoryPath); }

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // ---- Values ----
  int GetInt(std::string_view key, int defaultValue = 0);
  float GetFloat(std::string_view key, float defaultValue = 0.f);
  std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // The same into `into`, reusing its storage (no allocation once it is large enough).
  void ReadString(std::string_view key, std::string& into, std::string_view defaultValue = {});
  bool HasKey(std::string_view key);
  StoreStatus SetInt(std::string_view key, int value);
  StoreStatus SetFloat(std::string_view key, float value);
  StoreStatus SetString(std::string_view key, std::string_view value);
  StoreStatus DeleteKey(std::string_view key);
  StoreStatus DeleteAll();

  // ---- Batches ----
  // Holds a batch open for its scope (see the rules above).
  class Batch {
   public:
    explicit Batch(PreferenceStore& store) : store_(store) { store_.BeginBatch(); }
    ~Batch() { store_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PreferenceStore& store_;
  };
  void BeginBatch() { ++batchDepth_; }
  // Ends the innermost batch; the outermost stores every key it changed and
  // returns how that went (an inner one returns ok).
  StoreStatus EndBatch();
  bool inBatch() const { return batchDepth_ > 0; }

  // Every value, sorted by key (a session recording keeps them); values set
  // but not stored yet (an open batch, a failed write) are included.
  struct Entry {
    std::string key;
    ValueType type = ValueType::Int;
    std::variant<int, double, std::string> value;
  };
  std::vector<Entry> Entries();

  // ---- Maintenance ----
  // Copies the write-ahead log into the database file and truncates it.
  StoreStatus Checkpoint();
  // Caps the database file at `pages` pages of 4 KiB, so writes past it fail
  // as on a full disk (0 lifts the cap). For tests and the soak tools.
  void LimitPages(int pages);
  // Runs the database's integrity check now (true when it reports ok).
  bool CheckIntegrity(std::string* report = nullptr);

  const std::string& path() const { return path_; }
  // Where the corrupt file was moved at open, or empty.
  const std::string& movedAsidePath() const { return movedAside_; }
  bool memoryOnly() const { return memoryOnly_; }
  // Loaded from a file that cannot be written: nothing set now is kept.
  bool readOnly() const { return readOnly_; }
  // Keys whose last write or delete failed, or that an open batch changed,
  // and are still to be stored.
  size_t pendingWrites() const { return pending_.size(); }
  // Stores the pending keys now, all in one transaction; ok when none is
  // left. Inside a batch it waits for the batch's end (and returns ok).
  StoreStatus RetryPending();
  // Called with the failure when writes start failing (once per run of
  // failures, not per write). Main thread.
  void SetWriteFailureHandler(std::function<void(const StoreStatus&)> handler) { onWriteFailure_ = std::move(handler); }
  const StoreStatus& openStatus() const { return openStatus_; }

 private:
  struct Cached {
    bool present = false;
    bool warned = false;  // a read of the wrong type was reported
    ValueType type = ValueType::Int;
    std::variant<int, double, std::string> value;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  PreferenceStore() = default;
  StoreStatus OpenFile(const std::string& path);
  StoreStatus Prepare();
  void Close();
  void LoadAll();
  Cached& Lookup(std::string_view key);
  StoreStatus Write(std::string_view key, ValueType type, const std::variant<int, double, std::string>& v);
  StoreStatus Exec(sqlite3_stmt* stmt, const char* what);
  void WarnType(std::string_view key, Cached& c, ValueType asked);

  std::string path_;
  std::string movedAside_;
  bool memoryOnly_ = false;
  bool readOnly_ = false;
  bool ready_ = false;     // opened and prepared
  bool complete_ = false;  // cache_ holds every stored key
  StoreStatus openStatus_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  int walPages_ = 0;
  bool writeFailing_ = false;  // the last write failed (and was logged)
  std::unordered_map<std::string, Cached, KeyHash, std::equal_to<>> cache_;
  std::unordered_set<std::string> pending_;
  int batchDepth_ = 0;
  bool deleteAllPending_ = false;  // a DeleteAll still to be stored (before the pending keys)
  std::function<void(const StoreStatus&)> onWriteFailure_;
  StoreStatus Store(std::string_view key, const Cached& c);
  StoreStatus StorePending();
  bool OpenReadOnly(const std::string& path);
};

}  // namespace eng
