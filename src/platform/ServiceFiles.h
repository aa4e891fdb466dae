#pragma once
// Files of the outside services in the app's data directory. Callers pass
// fixed file names of their own; a name with a path separator or ".." is
// refused, so nothing read from a file or the network can steer a write.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ServiceFiles {
 public:
  // Creates the directory when it does not exist yet.
  explicit ServiceFiles(std::string root);

  const std::string& root() const { return root_; }
  // Full path of a plain file name; empty for a name that is not plain.
  std::string PathOf(std::string_view name) const;

  // Whole file, or nothing when it is missing. A file that is not a regular
  // file, holds more than `maxBytes` or cannot be read is logged, kept aside
  // (as KeepAside) and answers nothing too, so the next start is clean.
  std::optional<std::string> Read(std::string_view name, uint64_t maxBytes) const;
  // Replaces the file atomically and durably (eng::WriteFileAtomic with
  // fsync: this is state, not a cache).
  bool WriteAtomic(std::string_view name, std::string_view text) const;
  // Appends one line (a newline is added) and flushes it.
  bool AppendLine(std::string_view name, std::string_view line) const;
  // Appends `text` as it is to the file at `path` (from PathOf) in one write,
  // creating the file; makes no heap allocation, for callers that write
  // often during play.
  static bool AppendToPath(const std::string& path, std::string_view text);
  // Moves a bad file aside as "<name>.corrupt" so a fresh one can start.
  void KeepAside(std::string_view name) const;

 private:
  std::string root_;
};

// Largest stored id file (one line of a few dozen characters).
constexpr uint64_t kMaxIdFileBytes = 4096;

// "2026-12-23T05:59:00.123Z": when a record was written.
std::string UtcTimestamp();
constexpr size_t kUtcTimestampSize = 24;
// The same into `out`, without the heap; answers the characters written.
size_t WriteUtcTimestamp(char (&out)[kUtcTimestampSize + 1]);
// `bytes` random bytes as lower-case hex, from the OS entropy source.
std::string RandomHex(size_t bytes);

}  // namespace platform
