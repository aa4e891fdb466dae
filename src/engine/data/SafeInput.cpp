/*
 * Reads untrusted text and files, reporting trouble as false plus a reason when the caller passed
 * a place for one. Both JSON overloads share one template, which scans bracket depth first and
 * only then runs the parser. File reading examines the opened descriptor rather than the path, so
 * the type and size tested belong to the very file that is read. Results are built aside and
 * assigned last, so a refused input leaves the caller's output as it was.
 */
#include "engine/data/SafeInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

bool JsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, "[[1]]" reaches 2 and passes, while "[[[" reaches 3 and stops the scan at
      // its third bracket.
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

namespace {
template <class J>
bool ParseAny(std::string_view text, J& out, std::string* error, int maxDepth) {
  if (!JsonDepthWithin(text, maxDepth)) {
    if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
  try {
    out = J::parse(text.begin(), text.end());
    return true;
  } catch (const std::exception& e) {
    // parse_error, out_of_range (number overflow), type_error (bad UTF-8), ...
    if (error) {
      std::string what = e.what();
      // The library's messages begin with a tag such as "[json.exception.parse_error.101] "; only
      // the text after it is kept.
      const size_t cut = what.find("] ");
      *error = "not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2));
    }
    return false;
  }
}
}  // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error, int maxDepth) {
  return ParseAny(text, out, error, maxDepth);
}
bool ParseJson(std::string_view text, nlohmann::ordered_json& out, std::string* error, int maxDepth) {
  return ParseAny(text, out, error, maxDepth);
}

bool ReadFileLimited(const std::string& path, uint64_t maxBytes, std::string& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Non-blocking, so opening a FIFO with no writer returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return fail(errno == ENOENT ? std::string("cannot be opened")
                                : std::string("cannot be opened: ") + std::strerror(errno));
  // Closes the descriptor on every return below, the failures included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::string("cannot be examined: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
  if (static_cast<uint64_t>(st.st_size) > maxBytes)
    return fail("is larger than " + std::to_string(maxBytes) + " bytes");
  std::string text;
  size_t got = 0;
  // One byte past the limit tells a file that grew since fstat.
  const size_t want = static_cast<size_t>(st.st_size) + 1;
  text.resize(want);
  while (got < want) {
    const ssize_t n = ::read(fd, text.data() + got, want - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("cannot be read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // With a limit of 10, a 10-byte file is asked for 11 bytes; if it grew meanwhile, 11 arrive and
  // it is refused.
  if (got > maxBytes) return fail("is larger than " + std::to_string(maxBytes) + " bytes");
  // Drops the spare byte, and more if the file shrank while being read.
  text.resize(got);
  out = std::move(text);
  return true;
}

}  // namespace eng
