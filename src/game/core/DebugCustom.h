#pragma once
// Debug-log facade: the chatter of Log and LogColor stays in the code and is
// not printed; LogError reports a real failure and goes to the error log.
#include "engine/core/Log.h"

namespace game {

struct DebugCustom {
  template <class... A>
  static void Log(A&&... a) {
    eng::DebugLog::Log(std::forward<A>(a)...);
  }
  template <class... A>
  static void LogError(A&&... a) {
    eng::Log::Error(eng::Str(std::forward<A>(a)...));
  }
  template <class... A>
  static void LogColor(A&&... a) {
    eng::DebugLog::Log(std::forward<A>(a)...);
  }
};

}  // namespace game
