#pragma once
// Debug-log facade: calls stay in the code, nothing is printed.
#include "engine/core/Log.h"

namespace game {

struct DebugCustom {
  template <class... A>
  static void Log(A&&... a) {
    eng::DebugLog::Log(std::forward<A>(a)...);
  }
  template <class... A>
  static void LogError(A&&... a) {
    eng::DebugLog::Log(std::forward<A>(a)...);
  }
  template <class... A>
  static void LogColor(A&&... a) {
    eng::DebugLog::Log(std::forward<A>(a)...);
  }
};

}  // namespace game
