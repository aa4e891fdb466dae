/*
 * Writes log messages to a file through a sink registered with Log, and rotates the file by size.
 * Append runs inside Log::Write under its mutex, so file_ and size_ need no lock of their own.
 */
#include "engine/core/LogFile.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace eng {

LogFile::LogFile(std::string path, uint64_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) return;
  // Counts what earlier runs left, so the size limit covers the whole file.
  std::fseek(file_, 0, SEEK_END);
  const long at = std::ftell(file_);
  size_ = at > 0 ? static_cast<uint64_t>(at) : 0;
  sink_ = Log::AddSink([this](const LogMessage& m) { Append(static_cast<int>(m.level), m.text); });
}

LogFile::~LogFile() {
  // Unregistering comes first, so no Append can meet a closed file.
  if (sink_ >= 0) Log::RemoveSink(sink_);
  if (file_) std::fclose(file_);
}

void LogFile::Rotate() {
  std::fclose(file_);
  const std::string old = path_ + ".1";
  std::remove(old.c_str());
  std::rename(path_.c_str(), old.c_str());
  file_ = std::fopen(path_.c_str(), "wb");
  size_ = 0;
}

void LogFile::Append(int level, const std::string& text) {
  // Rotate may have failed to reopen the file.
  if (!file_) return;
  static const char* const kLevels[] = {"debug", "info", "warning", "error"};
  char stamp[32];
  std::time_t now = WallClock::CurrentSeconds();
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  // One message is capped so a single runaway text cannot defeat rotation.
  const size_t n = text.size() < 4096 ? text.size() : 4096;
  // The mask keeps the index within the four names.
  const int wrote = std::fprintf(file_, "%s %s: %.*s\n", stamp, kLevels[level & 3], static_cast<int>(n), text.data());
  std::fflush(file_);
  if (wrote > 0) size_ += static_cast<uint64_t>(wrote);
  if (size_ >= maxBytes_) Rotate();
}

}  // namespace eng
