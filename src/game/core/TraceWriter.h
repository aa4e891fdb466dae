#pragma once
// Writes the game's event trace as JSON lines: one object per event, stamped
// with the level, the frame and the game time, e.g.
//   {"ev":"hit","level":13,"frame":812,"t":9.740,"target":"Vezor","part":"Neck","damage":24,...}
// The line is formatted into a buffer kept for the run, so writing allocates
// nothing once the buffer has grown to the longest line.
#include <cstdio>
#include <string>

#include "game/core/Trace.h"

namespace game::trace {

class TraceWriter : public Sink {
 public:
  TraceWriter() = default;
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // Opens (truncates) the file; false with a reason when it cannot.
  bool Open(const std::string& path, std::string* error);
  void Close();
  bool isOpen() const { return file_ != nullptr; }

  void OnEvent(const Event& e) override;

  // The line an event becomes (without the newline); for tests.
  static void Format(const Event& e, int level, long long frame, double time, std::string& out);

 private:
  std::FILE* file_ = nullptr;
  std::string line_;
};

}  // namespace game::trace
