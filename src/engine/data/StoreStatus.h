#pragma once
// Result of a preference-store call: a success or failure bit plus detail
// bits saying what happened, and a line of text for the log.
//
//   StoreStatus s = store.SetInt("GOLD", 120);
//   if (s.failed()) ... s.Has(StoreStatus::kIoError) ... s.detail
#include <cstdint>
#include <string>

namespace eng {

struct StoreStatus {
  // Outcome (exactly one is set).
  static constexpr uint32_t kSuccess = 1u << 31;
  static constexpr uint32_t kFailure = 1u << 30;
  // Details (any may be set, with either outcome).
  static constexpr uint32_t kRecovered = 1u << 0;   // a corrupt file was moved aside; the store is fresh
  static constexpr uint32_t kMemoryOnly = 1u << 1;  // no file could be used; values last for this run
  static constexpr uint32_t kCannotOpen = 1u << 2;  // the file or its folder could not be opened or created
  static constexpr uint32_t kCorrupt = 1u << 3;     // not a database, or its integrity check failed
  static constexpr uint32_t kIoError = 1u << 4;     // a write or sync failed (disk full, I/O error, read-only)
  static constexpr uint32_t kBusy = 1u << 5;        // another process holds the file locked
  static constexpr uint32_t kInvalidArgument = 1u << 6;

  uint32_t bits = kSuccess;
  std::string detail;  // empty on plain success

  static StoreStatus Ok(uint32_t details = 0) { return {kSuccess | details, {}}; }
  static StoreStatus Fail(uint32_t details, std::string text) { return {kFailure | details, std::move(text)}; }

  bool ok() const { return (bits & kSuccess) != 0; }
  bool failed() const { return (bits & kFailure) != 0; }
  bool Has(uint32_t detailBit) const { return (bits & detailBit) != 0; }
};

}  // namespace eng
