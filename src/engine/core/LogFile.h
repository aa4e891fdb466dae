#pragma once
// A log sink that appends every message to a file, one line each, flushed
// per line (a killed process keeps what it logged). When the file passes
// `maxBytes` it is renamed to "<path>.1" (replacing the older one) and a new
// file starts, so the log never takes more than about twice `maxBytes`.
// A file that cannot be opened makes the sink a no-op; logging never fails.
#include <cstdint>
#include <cstdio>
#include <string>

namespace eng {

class LogFile {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 512u << 10;

  LogFile(std::string path, uint64_t maxBytes = kDefaultMaxBytes);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  void Append(int level, const std::string& text);
  void Rotate();

  std::string path_;
  uint64_t maxBytes_;
  uint64_t size_ = 0;
  std::FILE* file_ = nullptr;
  int sink_ = -1;
};

}  // namespace eng
