#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace {

enum Plain { kPlainZero, kPlainSeven = 7 };
enum Small : uint8_t { kSmallNine = 9 };

// Str and Format must print every argument exactly as a default stream does:
// log lines, saved labels and on-screen texts were all written that way.
template <class... A>
void ExpectAsStream(const A&... a) {
  std::ostringstream os;
  (os << ... << a);
  EXPECT_EQ(eng::Str(a...), os.str());
  auto one = [](const auto& v) {
    std::ostringstream single;
    single << v;
    EXPECT_EQ(eng::Format("<{0}>", v), "<" + single.str() + ">");
  };
  (one(a), ...);
}

TEST(LogText, PrintsEveryArgumentAsADefaultStream) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  int local = 0;
  const char text[] = "array";
  const char* cstr = "pointer";
  std::string withNul("a\0b", 3);

  // Integers of every width and sign, with their extremes.
  ExpectAsStream(0, -1, 42, INT_MIN, INT_MAX, LLONG_MIN, LLONG_MAX, ULLONG_MAX);
  ExpectAsStream(short{-5}, static_cast<unsigned short>(65535), 7u, 8ul, size_t{123456789}, int64_t{-9}, uint32_t{4});
  // Character types print as the character, bool as 1/0.
  ExpectAsStream('x', static_cast<unsigned char>(65), static_cast<signed char>('z'), uint8_t{66}, int8_t{67});
  ExpectAsStream(true, false);
  // Floating point: %g with six significant digits, both float and double.
  ExpectAsStream(0.0, -0.0, 1.0, 12.5, 0.1f, 1.f / 3.f, 2.0 / 3.0, 3.14159265, 123456.0, 1234567.0, 999999.5);
  ExpectAsStream(1e-4, 1e-5, 1.5e-7, 1e21, -2.5e-3f, DBL_MAX, DBL_MIN, 5e-324, FLT_MAX, 100.f, 0.5f);
  ExpectAsStream(nan, -nan, inf, -inf, 1.5L, -1e300L);
  // Text of every kind.
  ExpectAsStream(std::string("str"), std::string_view("view"), text, cstr, withNul, std::string());
  // Enumerations as their number; pointers as the stream shows an address.
  ExpectAsStream(kPlainZero, kPlainSeven, kSmallNine);
  ExpectAsStream(static_cast<const void*>(&local), static_cast<const void*>(nullptr), &local);
  // A typical mixed line.
  ExpectAsStream("level ", 3, " loaded in ", 0.0125, " s, ok=", true, ' ', -7L);
}

TEST(LogText, FormatPadsOnlyIntegers) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {eng::Format("{0:000}", 7), "007"},         {eng::Format("{0:00}", -3), "-03"},
      {eng::Format("{0:00}", 123), "123"},        {eng::Format("{0:00}", 1.5), "1.5"},
      {eng::Format("{0:00}", "a"), "a"},          {eng::Format("{0:00}", uint8_t{5}), "05"},
      {eng::Format("{0} {1}", true, 'c'), "1 c"}, {eng::Format("{0}", 1e-5), "1e-05"},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
