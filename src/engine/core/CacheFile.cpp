/*
 * Stores a block of bytes behind a fixed header and hands it back only if header and checksum
 * still fit. Write fills a temporary file next to the target and renames it into place. Read
 * checks the header field by field, then the data, and treats a failure as a miss after trying to
 * delete the file. With an empty folder name both return at once without touching the disk.
 */
#include "engine/core/CacheFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr char kMagic[8] = {'S', 'H', 'C', 'A', 'C', 'H', 'E', '\0'};
constexpr uint32_t kFormat = 1;
// Tested before the buffer is sized, so a damaged size field cannot ask for a huge allocation.
constexpr uint64_t kMaxBytes = 256ull << 20;

// Written to disk as raw memory, 8+4+4+8+8+8 = 40 bytes, so changing a field changes the file
// format and needs a new kFormat.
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
  // Room for 16 digits and the closing null.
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
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;  // a plain miss
  const char* problem = nullptr;
  std::vector<uint8_t> data;
  Header h{};
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(path, ec);
  // Later checks lean on earlier ones: dataSize means something only once signature and format
  // match. For 100 data bytes the file must be exactly 140 bytes long.
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) {
    problem = "is shorter than its header";
  } else if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat) {
    problem = "has a wrong signature or format";
  } else if (h.key != key) {
    problem = "belongs to another key";
  } else if (ec || h.dataSize > kMaxBytes || size != sizeof h + h.dataSize) {
    problem = "has a wrong size";
  } else {
    data.resize(h.dataSize);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
      problem = "is truncated";
    else if (Checksum(data.data(), data.size()) != h.checksum)
      problem = "fails its checksum";
  }
  if (!problem) return data;
  Log::Warning(Str("cache file ", path, " (", what, ") ", problem, "; making it afresh"));
  // Closed first because some systems refuse to delete an open file.
  in.close();
  std::filesystem::remove(path, ec);
  return std::nullopt;
}

bool CacheFile::Write(const std::string& dir, uint64_t key, std::string_view extension, std::span<const uint8_t> data,
                      std::string_view what) {
  namespace fs = std::filesystem;
  if (dir.empty()) return false;
  const std::string path = PathOf(dir, key, extension);
  std::error_code ec;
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
  // A name of its own, so two processes writing the same key never share it.
  const std::string tmp = path + ".tmp" + Hex(std::random_device{}() ^ (reinterpret_cast<uintptr_t>(&h) << 16));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Closing flushes what is still buffered, so a full disk shows up in the test below.
    out.close();
    if (!out) {
      Log::Warning(Str("cache file ", path, " (", what, "): write failed"));
      fs::remove(tmp, ec);
      return false;
    }
  }
  // Both names lie in one folder, so the rename stays within one file system.
  fs::rename(tmp, path, ec);
  if (ec) {
    Log::Warning(Str("cache file ", path, " (", what, "): ", ec.message()));
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace eng
