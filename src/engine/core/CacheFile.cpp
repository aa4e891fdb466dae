/*
 * Stores and loads one blob per file, with a fixed header in front that says what the bytes are
 * and lets damage be noticed. Write fills the header, puts the data behind it and hands both over
 * as one buffer; Read checks size, signature, key and checksum in that order before it returns
 * anything. Both find the file through PathOf, so they must be given the same folder, key and
 * extension.
 */
#include "engine/core/CacheFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr char kMagic[8] = {'S', 'H', 'C', 'A', 'C', 'H', 'E', '\0'};
constexpr uint32_t kFormat = 1;
constexpr uint64_t kMaxBytes = 256ull << 20;

// Copied to and from disk as raw memory, so its field order and sizes are the file format: 8 + 4 +
// 4 + 8 + 8 + 8 = 40 bytes. Changing them calls for a new kFormat.
struct Header {
  char magic[8];
  uint32_t format;
  uint32_t reserved;
  uint64_t key;
  uint64_t dataSize;
  uint64_t checksum;
};

uint64_t Checksum(const uint8_t* data, size_t n) {
  Fnv64 f;
  f.Add(data, n);
  return f.value();
}

std::string Hex(uint64_t v) {
  // Sixteen digits and the terminating zero; key 0x2a gives 000000000000002a, so names have one
  // length.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

std::string CacheFile::PathOf(const std::string& dir, uint64_t key, std::string_view extension) {
  return (std::filesystem::path(dir) / (Hex(key) + std::string(extension))).string();
}

std::optional<std::vector<uint8_t>> CacheFile::Read(const std::string& dir, uint64_t key, std::string_view extension,
                                                    std::string_view what) {
  if (dir.empty()) return std::nullopt;
  const std::string path = PathOf(dir, key, extension);
  if (FileMissing(path)) return std::nullopt;  // a plain miss
  std::string problem;
  std::vector<uint8_t> data;
  Header h{};
  std::string bytes;
  // An empty `problem` means success at the end, so a branch that rejects the file has to leave a
  // reason in it.
  if (!ReadFileLimited(path, sizeof h + kMaxBytes, bytes, &problem)) {
    // not a regular file, too large or unreadable: the reason says which
  } else if (bytes.size() < sizeof h) {
    // The length is tested first because the next branch copies a whole header out of the buffer.
    problem = "is shorter than its header";
  } else if (std::memcpy(&h, bytes.data(), sizeof h),
             std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat) {
    problem = "has a wrong signature or format";
  } else if (h.key != key) {
    problem = "belongs to another key";
  } else if (h.dataSize > kMaxBytes || bytes.size() != sizeof h + h.dataSize) {
    problem = "has a wrong size";
  } else {
    // A file with no data behind its header gives an empty vector, which is a hit and not a miss.
    data.assign(bytes.begin() + sizeof h, bytes.end());
    if (Checksum(data.data(), data.size()) != h.checksum) problem = "fails its checksum";
  }
  if (problem.empty()) return data;
  Log::Warning(Str("cache file ", path, " (", what, ") ", problem, "; making it afresh"));
  // With an error code a failed removal does not throw; the caller still gets a miss.
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return std::nullopt;
}

bool CacheFile::Write(const std::string& dir, uint64_t key, std::string_view extension, std::span<const uint8_t> data,
                      std::string_view what) {
  namespace fs = std::filesystem;
  if (dir.empty()) return false;
  const std::string path = PathOf(dir, key, extension);
  std::error_code ec;
  // Makes missing parent folders too; a folder that is already there is no error.
  fs::create_directories(dir, ec);
  if (ec) {
    Log::Warning(Str("cache folder ", dir, " (", what, "): ", ec.message()));
    return false;
  }
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.format = kFormat;
  h.key = key;
  h.dataSize = data.size();
  h.checksum = Checksum(data.data(), data.size());
  std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
  bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
  // Caches can be made again: no fsync.
  std::string why;
  if (!WriteFileAtomic(path, bytes, {}, &why)) {
    Log::Warning(Str("cache file ", path, " (", what, "): ", why));
    return false;
  }
  return true;
}

}  // namespace eng
