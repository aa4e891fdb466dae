/*
 * Reads, replaces and appends to files under one root directory, and makes UTC time stamps and
 * random hex text. The calls that take a name pass it through PathOf first and stop when the
 * answer is empty, so that one check decides which names reach the disk. AppendToPath takes a
 * finished path and does not repeat the check. Failures come back as false or an empty optional,
 * and I/O errors are logged.
 */
#include "platform/ServiceFiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace platform {
namespace fs = std::filesystem;

ServiceFiles::ServiceFiles(std::string root) : root_(std::move(root)) {
  if (root_.empty()) root_.push_back('.');  // not = ".": GCC 12 reports a false -Wrestrict there
  std::error_code ec;
  fs::create_directories(root_, ec);
  if (ec) eng::Log::Error(eng::Str("data directory ", root_, " cannot be created: ", ec.message()));
}

std::string ServiceFiles::PathOf(std::string_view name) const {
  // Both kinds of slash are refused on every system, and so is a NUL, at which the C file calls
  // would cut the name short.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return {};
  return (fs::path(root_) / std::string(name)).string();
}

std::optional<std::string> ServiceFiles::Read(std::string_view name, uint64_t maxBytes) const {
  const std::string p = PathOf(name);
  // A missing file leaves here without a log entry; one that exists but cannot be read goes on to
  // the log and the rename.
  if (p.empty() || eng::FileMissing(p)) return std::nullopt;
  std::string text, why;
  if (eng::ReadFileLimited(p, maxBytes, text, &why)) return text;
  eng::Log::Error(eng::Str(p, " ", why, "; kept aside, starting without it"));
  KeepAside(name);
  return std::nullopt;
}

bool ServiceFiles::WriteAtomic(std::string_view name, std::string_view text) const {
  const std::string p = PathOf(name);
  if (p.empty()) return false;
  std::string why;
  if (!eng::WriteFileAtomic(p, text, {.sync = true}, &why)) {
    eng::Log::Error(why);
    return false;
  }
  return true;
}

bool ServiceFiles::AppendLine(std::string_view name, std::string_view line) const {
  const std::string p = PathOf(name);
  if (p.empty()) return false;
  std::ofstream out(p, std::ios::binary | std::ios::app);
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.put('\n');
  // Buffered bytes may fail only on their way to the file, so the stream is tested after the
  // flush.
  out.flush();
  if (!out) {
    eng::Log::Error(eng::Str("cannot append to ", p));
    return false;
  }
  return true;
}

bool ServiceFiles::AppendToPath(const std::string& path, std::string_view text) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  // One write keeps a line whole beside another writer; a short one (a full
  // disk) goes on where it stopped.
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal came before anything was written, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too; otherwise the loop could repeat without progress.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // Closing can report a late write error, so it counts in the result.
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) eng::Log::Error(eng::Str("cannot append to ", path));
  return ok;
}

void ServiceFiles::KeepAside(std::string_view name) const {
  const std::string p = PathOf(name);
  if (p.empty()) return;
  std::error_code ec;
  // With `ec`, a rename that fails does not throw.
  fs::rename(p, p + ".corrupt", ec);
}

size_t WriteUtcTimestamp(char (&out)[kUtcTimestampSize + 1]) {
  using namespace std::chrono;
  const auto now = eng::WallClock::CurrentTime();
  const std::time_t t = system_clock::to_time_t(now);
  // Taken from the same clock reading as the seconds, so both describe one instant: 61500 ms gives
  // 500.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  const int n = std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                              tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  // A year past 9999 does not fit: cut, never overrun.
  return n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof out - 1);
}

std::string UtcTimestamp() {
  char buf[kUtcTimestampSize + 1];
  return std::string(buf, WriteUtcTimestamp(buf));
}

std::string RandomHex(size_t bytes) {
  std::random_device rd;
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  s.reserve(bytes * 2);
  for (size_t i = 0; i < bytes; ++i) {
    // Each byte becomes two digits, high half first: 0xA7 gives "a7".
    const unsigned b = rd() & 0xFF;
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

}  // namespace platform
