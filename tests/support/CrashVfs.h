#pragma once
// A process death at a chosen file step of SQLite: installs itself as the
// default VFS over the real one, counts the writes and syncs (database and
// log) after Arm, and at the chosen one dies by SIGKILL, as a kill or a crash
// would land between two steps or in the middle of a write: at a write it
// first writes a part of the buffer (torn) or none of it; at a sync the
// writes before it are in the system's cache, which a process death keeps.
// Used in a child process only.
//
//   crashvfs::Install();                 // before the store opens
//   crashvfs::Arm(7, /*torn=*/true);     // die at the 7th step from now
//   crashvfs::Steps();                   // steps since Arm (a dry run counts them)
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace crashvfs {
namespace detail {

struct File {
  sqlite3_file base;
  sqlite3_file* real;
};

inline sqlite3_vfs*& Real() {
  static sqlite3_vfs* real = nullptr;
  return real;
}
inline std::atomic<long>& Count() {
  static std::atomic<long> n{0};
  return n;
}
inline std::atomic<long>& KillAt() {
  static std::atomic<long> n{0};  // 0: never
  return n;
}
inline std::atomic<bool>& Torn() {
  static std::atomic<bool> t{false};
  return t;
}

inline sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline bool DueNow() {
  const long at = ++Count();
  return KillAt() != 0 && at == KillAt();
}

inline int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  if (DueNow()) {
    if (Torn() && n > 1) R(f)->pMethods->xWrite(R(f), buf, n / 2, off);
    raise(SIGKILL);
  }
  return R(f)->pMethods->xWrite(R(f), buf, n, off);
}

inline int Sync(sqlite3_file* f, int flags) {
  if (DueNow()) raise(SIGKILL);
  return R(f)->pMethods->xSync(R(f), flags);
}

inline const sqlite3_io_methods* Methods() {
  static const sqlite3_io_methods m = {
      3,
      [](sqlite3_file* f) {
        const int rc = R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK;
        f->pMethods = nullptr;
        return rc;
      },
      [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); },
      &Write,
      [](sqlite3_file* f, sqlite3_int64 s) { return R(f)->pMethods->xTruncate(R(f), s); },
      &Sync,
      [](sqlite3_file* f, sqlite3_int64* s) { return R(f)->pMethods->xFileSize(R(f), s); },
      [](sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); },
      [](sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); },
      [](sqlite3_file* f, int* o) { return R(f)->pMethods->xCheckReservedLock(R(f), o); },
      [](sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); },
      [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
      [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
      [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
        return R(f)->pMethods->xShmMap(R(f), pg, sz, ext, p);
      },
      [](sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); },
      [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
      [](sqlite3_file* f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); },
      [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return R(f)->pMethods->xFetch(R(f), o, n, p); },
      [](sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); },
  };
  return &m;
}

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  std::memset(file->real, 0, static_cast<size_t>(Real()->szOsFile));
  const int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
  file->base.pMethods = file->real->pMethods ? Methods() : nullptr;
  return rc;
}

}  // namespace detail

// Idempotent; call before the first store opens.
inline void Install() {
  static sqlite3_vfs vfs;
  if (detail::Real()) return;
  sqlite3_initialize();
  detail::Real() = sqlite3_vfs_find(nullptr);
  vfs = *detail::Real();
  vfs.zName = "crash";
  vfs.szOsFile = static_cast<int>(sizeof(detail::File)) + detail::Real()->szOsFile;
  vfs.xOpen = &detail::Open;
  // Calls that name the VFS get the real one (it keeps its own state).
  vfs.xDelete = [](sqlite3_vfs*, const char* n, int s) { return detail::Real()->xDelete(detail::Real(), n, s); };
  vfs.xAccess = [](sqlite3_vfs*, const char* n, int fl, int* o) {
    return detail::Real()->xAccess(detail::Real(), n, fl, o);
  };
  vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int sz, char* o) {
    return detail::Real()->xFullPathname(detail::Real(), n, sz, o);
  };
  sqlite3_vfs_register(&vfs, 1);
}

// From now, die at step number `killAt` (1-based; 0: count only).
inline void Arm(long killAt, bool torn) {
  detail::Torn() = torn;
  detail::Count() = 0;
  detail::KillAt() = killAt;
}

inline long Steps() { return detail::Count(); }

}  // namespace crashvfs
