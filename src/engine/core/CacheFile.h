#pragma once
// Checksummed cache files: things that are slow to make and always come out
// the same (synthesized clips, painted pictures, baked navmeshes) are kept in
// a folder under a key that hashes what they are made from. A file that is
// missing, belongs to another key, is truncated or fails its checksum is a
// miss (a damaged one is logged and removed), so the caller makes the thing
// afresh and writes it back.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// FNV-1a, 64 bits: for cache keys and checksums, not for security.
class Fnv64 {
 public:
  void Add(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 0x100000001b3ull;
    }
  }
  void Add(std::string_view s) { Add(s.data(), s.size()); }
  template <class T>
  void AddValue(const T& v) {
    Add(&v, sizeof v);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

class CacheFile {
 public:
  // The file's path: <dir>/<16 hex digits of key><extension>.
  static std::string PathOf(const std::string& dir, uint64_t key, std::string_view extension);
  // The stored bytes, or nothing on a miss. `what` names the thing in the log.
  static std::optional<std::vector<uint8_t>> Read(const std::string& dir, uint64_t key, std::string_view extension,
                                                  std::string_view what);
  // Writes through a temporary file and a rename (a crash never leaves half a
  // file under the final name). False, and a logged warning, on failure.
  static bool Write(const std::string& dir, uint64_t key, std::string_view extension, std::span<const uint8_t> data,
                    std::string_view what);
};

}  // namespace eng
