#pragma once
// Checks of the shapes of the identifiers, keys and codes the outside
// services take (ad unit ids, SDK keys, application ids, country codes),
// written by hand: fixed character classes need no regular-expression engine.
#include <cctype>
#include <string_view>

namespace platform::formats {

template <class P>
bool Each(std::string_view s, P pred) {
  for (char c : s)
    if (!pred(static_cast<unsigned char>(c))) return false;
  return true;
}
inline bool IsAlnum(unsigned char c) { return std::isalnum(c) != 0; }
inline bool IsHex(unsigned char c) { return std::isxdigit(c) != 0; }
inline bool IsDigit(unsigned char c) { return std::isdigit(c) != 0; }

// 16 hexadecimal digits (ad unit ids).
inline bool IsAdUnitId(std::string_view s) { return s.size() == 16 && Each(s, IsHex); }
// 86 letters, digits, '-' or '_' (mediation SDK key).
inline bool IsSdkKey(std::string_view s) {
  return s.size() == 86 && Each(s, [](unsigned char c) { return IsAlnum(c) || c == '-' || c == '_'; });
}
// 22 letters and digits (attribution developer key).
inline bool IsDevKey(std::string_view s) { return s.size() == 22 && Each(s, IsAlnum); }
// One or more lower-case letters.
inline bool IsLowerWord(std::string_view s) {
  return !s.empty() && Each(s, [](unsigned char c) { return c >= 'a' && c <= 'z'; });
}
// Two capital letters.
inline bool IsCountryCode(std::string_view s) {
  return s.size() == 2 && Each(s, [](unsigned char c) { return c >= 'A' && c <= 'Z'; });
}
// Parts separated by `sep`, at least `minParts`, each accepted by `part`.
template <class P>
bool Parts(std::string_view s, char sep, size_t minParts, P part) {
  size_t n = 0;
  for (;;) {
    const size_t cut = s.find(sep);
    if (!part(s.substr(0, cut))) return false;
    ++n;
    if (cut == std::string_view::npos) break;
    s.remove_prefix(cut + 1);
  }
  return n >= minParts;
}
// Reverse-domain id: two or more dot-separated names starting with a letter.
inline bool IsApplicationId(std::string_view s) {
  return Parts(s, '.', 2, [](std::string_view p) {
    return !p.empty() && std::isalpha(static_cast<unsigned char>(p[0])) &&
           Each(p, [](unsigned char c) { return IsAlnum(c) || c == '_'; });
  });
}
// Dotted numbers: 1, 1.0, 1.0.3.
inline bool IsVersionName(std::string_view s) {
  return Parts(s, '.', 1, [](std::string_view p) { return !p.empty() && Each(p, IsDigit); });
}

}  // namespace platform::formats
