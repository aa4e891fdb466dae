#pragma once
// The offscreen GL ES 3 context of a render test. A machine without one
// fails the test, so a CI runner without GL cannot pass with no render test
// run; SHOOTER_ALLOW_NO_GL=1 in the environment turns that into a skip, for
// a machine known to have none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "engine/render/RenderApp.h"

namespace support {

inline constexpr const char* kAllowNoGl = "SHOOTER_ALLOW_NO_GL";

inline bool NoGlAllowed() {
  const char* v = std::getenv(kAllowNoGl);
  return v && std::string_view(v) == "1";
}

}  // namespace support

// Opens `app` offscreen at `w` x `h`, or ends the calling test function (or
// SetUp) with a failure, a skip when SHOOTER_ALLOW_NO_GL=1.
#define OPEN_GL_OR_END(app, w, h)                                                                                \
  do {                                                                                                           \
    if (!(app).Open(eng::RenderMode::Offscreen, (w), (h))) {                                                     \
      if (::support::NoGlAllowed()) {                                                                            \
        GTEST_SKIP() << "no GL ES 3.0 context (" << ::support::kAllowNoGl << "=1): " << (app).context().error(); \
      }                                                                                                          \
      FAIL() << "no GL ES 3.0 context: " << (app).context().error() << " (" << ::support::kAllowNoGl             \
             << "=1 skips render tests on a machine without GL)";                                                \
    }                                                                                                            \
  } while (0)
