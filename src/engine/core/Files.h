#pragma once
// The one way to read and to replace a whole file of the data folder, a cache
// or a download.
//
// Reading: the path must name a regular file (checked before it is opened, so
// a FIFO never blocks and a link to a device such as /dev/zero is never read)
// no larger than the caller's cap. Nothing throws; failures come back as false
// plus a reason fit for a log line.
//
// Replacing: the bytes go to a temporary file of a name of its own in the same
// folder (two processes writing the same file never share it), then a rename
// puts it in place; the old file stays whole until that rename, and the
// temporary file is removed when anything fails. With `sync` the file and its
// folder are flushed to the disk, so the new contents survive a power cut,
// not only a crash (for stored state; caches can be made again).
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// Reads the regular file at `path` if it holds at most `maxBytes` bytes.
// False with the reason in `error` (missing, not a regular file, too large,
// unreadable). Never reads more than maxBytes + 1 bytes.
bool ReadFileLimited(const std::string& path, uint64_t maxBytes, std::string& out, std::string* error = nullptr);

// True when `path` names nothing at all (a plain first run, not a fault).
bool FileMissing(const std::string& path);

struct AtomicWrite {
  bool sync = false;        // fsync the file and its folder
  bool makeFolder = false;  // create missing parent folders first
};

// Replaces the file at `path` with `bytes` as described above. False, with
// the reason in `error`, when the file could not be replaced (the old one,
// if any, is then untouched).
bool WriteFileAtomic(const std::string& path, std::string_view bytes, AtomicWrite how = {},
                     std::string* error = nullptr);

}  // namespace eng
