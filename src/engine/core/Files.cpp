#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/core/Log.h"

namespace eng {
namespace {

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// A name no other process or thread picks: random bits, the process id and a
// counter. It starts "<name>.tmp", so a folder's housekeeping can tell the
// leftovers of a process that died before its rename.
std::string TempName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const uint64_t seed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  char buf[64];
  std::snprintf(buf, sizeof buf, ".tmp%016llx-%ld-%u", static_cast<unsigned long long>(seed),
                static_cast<long>(::getpid()), counter.fetch_add(1));
  return path + buf;
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadFileLimited(const std::string& path, uint64_t maxBytes, std::string& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  struct stat st {};
  // stat follows links: a link to a device or a FIFO is refused here, before
  // anything is opened.
  if (::stat(path.c_str(), &st) != 0)
    return fail(errno == ENOENT ? std::string("cannot be opened") : Errno("cannot be opened"));
  if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
  if (static_cast<uint64_t>(st.st_size) > maxBytes)
    return fail("is larger than " + std::to_string(maxBytes) + " bytes");
  // Non-blocking, so a FIFO swapped in since the stat still cannot block.
  Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (f.fd < 0) return fail(Errno("cannot be opened"));
  if (::fstat(f.fd, &st) != 0) return fail(Errno("cannot be examined"));
  if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
  if (static_cast<uint64_t>(st.st_size) > maxBytes)
    return fail("is larger than " + std::to_string(maxBytes) + " bytes");
  std::string text;
  size_t got = 0;
  // One byte past the size tells a file that grew since fstat.
  const size_t want = static_cast<size_t>(st.st_size) + 1;
  text.resize(want);
  while (got < want) {
    const ssize_t n = ::read(f.fd, text.data() + got, want - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(Errno("cannot be read"));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) return fail("is larger than " + std::to_string(maxBytes) + " bytes");
  text.resize(got);
  out = std::move(text);
  return true;
}

bool FileMissing(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, AtomicWrite how, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (path.empty()) return fail("no file name");
  const fs::path folder = fs::path(path).parent_path();
  if (how.makeFolder && !folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot create " + folder.string() + ": " + ec.message());
  }
  const std::string tmp = TempName(path);
  Fd f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
  if (f.fd < 0) return fail(Errno(("cannot create " + tmp).c_str()));
  bool ok = WriteAll(f.fd, bytes);
  std::string why = ok ? "" : Errno(("cannot write " + tmp).c_str());
  if (ok && how.sync && ::fsync(f.fd) != 0) {
    ok = false;
    why = Errno(("cannot flush " + tmp).c_str());
  }
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = Errno(("cannot write " + tmp).c_str());
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = Errno(("cannot replace " + path).c_str());
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return fail(why);
  }
  if (how.sync) {
    // The rename itself lives in the folder: flush it too.
    Fd dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // The new contents are in place either way: a warning, not a failure.
    if (dir.fd < 0 || ::fsync(dir.fd) != 0) Log::Warning(Errno(("cannot flush the folder of " + path).c_str()));
  }
  return true;
}

}  // namespace eng
