// The browser toolchain's floating-point std::from_chars and to_chars
// (src/platform/web/compat/charconv) against the standard's rules; built with
// em++ and run under node by run-compat.sh. Prints one line per failure and
// the count.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {

struct Case {
  const char* text;
  std::errc ec;
  int consumed;  // characters read
  double value;  // when ec is ok; otherwise the value must be left alone
};

constexpr double kUntouched = 12345.0;

const Case kCases[] = {
    {"1.5", std::errc{}, 3, 1.5},
    {"-0.25", std::errc{}, 5, -0.25},
    {"3", std::errc{}, 1, 3},
    {"2.5e3", std::errc{}, 5, 2500},
    {"1e", std::errc{}, 1, 1},      // the exponent needs digits
    {"7.5s", std::errc{}, 3, 7.5},  // stops at the first non-number
    {"0x10", std::errc{}, 1, 0},    // no hex in the general format
    {"inf", std::errc{}, 3, INFINITY},
    {"+1", std::errc::invalid_argument, 0, kUntouched},
    {" 1", std::errc::invalid_argument, 0, kUntouched},
    {"", std::errc::invalid_argument, 0, kUntouched},
    {"-", std::errc::invalid_argument, 0, kUntouched},
    {"abc", std::errc::invalid_argument, 0, kUntouched},
    {"1e5000", std::errc::result_out_of_range, 6, kUntouched},
};

}  // namespace

int main() {
  int failed = 0, passed = 0;
  for (const Case& c : kCases) {
    double v = kUntouched;
    const auto r = std::from_chars(c.text, c.text + std::strlen(c.text), v);
    const bool ok =
        r.ec == c.ec && r.ptr == c.text + c.consumed && (v == c.value || (std::isnan(v) && std::isnan(c.value)));
    if (!ok)
      std::printf("FAIL '%s': ec=%d read=%d value=%g\n", c.text, static_cast<int>(r.ec),
                  static_cast<int>(r.ptr - c.text), v);
    ok ? ++passed : ++failed;
  }
  // A float overflows where a double would not.
  float f = 1.f;
  const char* big = "1e39";
  const auto r = std::from_chars(big, big + 4, f);
  const bool floatOk = r.ec == std::errc::result_out_of_range && f == 1.f;
  if (!floatOk) std::printf("FAIL float '1e39': ec=%d value=%g\n", static_cast<int>(r.ec), static_cast<double>(f));
  floatOk ? ++passed : ++failed;
  // The precision forms of to_chars are printf's.
  struct Out {
    double v;
    std::chars_format fmt;
    int precision;
    const char* text;
  };
  const Out kOut[] = {{0.1, std::chars_format::general, 6, "0.1"},
                      {1234567.0, std::chars_format::general, 6, "1.23457e+06"},
                      {2.5, std::chars_format::fixed, 2, "2.50"},
                      {-1.0 / 3, std::chars_format::scientific, 3, "-3.333e-01"}};
  for (const Out& o : kOut) {
    char buf[32];
    const auto w = std::to_chars(buf, buf + sizeof buf, o.v, o.fmt, o.precision);
    const bool same = w.ec == std::errc{} && std::string_view(buf, static_cast<size_t>(w.ptr - buf)) == o.text;
    if (!same) std::printf("FAIL to_chars %g: '%.*s'\n", o.v, static_cast<int>(w.ptr - buf), buf);
    same ? ++passed : ++failed;
  }
  char tiny[3];
  const bool tooLarge =
      std::to_chars(tiny, tiny + sizeof tiny, 1234.5, std::chars_format::fixed, 1).ec == std::errc::value_too_large;
  if (!tooLarge) std::printf("FAIL to_chars into a short buffer\n");
  tooLarge ? ++passed : ++failed;
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
