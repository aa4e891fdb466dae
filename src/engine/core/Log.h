#pragma once
// Engine log. Messages always reach the registered sinks (tests capture them
// with LogCapture); printing to stderr is a switch the game turns off at start.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogMessage {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  // Printing on or off; sinks are fed either way.
  static void SetEnabled(bool on);
  static bool Enabled();
  // Lowest level printed when enabled.
  static void SetPrintLevel(LogLevel level);

  using Sink = std::function<void(const LogMessage&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Debug log facade: compiled in, prints nothing, costs nothing.
struct DebugLog {
  template <class... A>
  static void Log(A&&...) {}
};

// Collects every message written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogMessage>& Messages() const { return messages_; }
  size_t Count(LogLevel level) const;
  // Messages of at least `level` whose text contains `needle`.
  size_t CountContaining(std::string_view needle, LogLevel level = LogLevel::Debug) const;
  void Clear() { messages_.clear(); }

 private:
  std::vector<LogMessage> messages_;
  int id_;
};

namespace detail {
// Text exactly as a default std::ostream prints it, without pulling the
// stream headers into every unit that logs: integers in decimal, floating
// point as %g with six significant digits, bool as 1/0, character types as
// the character, enumerations as their underlying type.
void AppendSigned(std::string& out, long long v);
void AppendUnsigned(std::string& out, unsigned long long v);
void AppendFloat(std::string& out, double v);
void AppendFloat(std::string& out, long double v);
void AppendPointer(std::string& out, const void* p);
void AppendText(std::string& out, std::string_view text);

template <class T>
inline constexpr bool kIsCharType =
    std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>;

template <class T>
void Append(std::string& out, const T& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    out += v ? '1' : '0';
  } else if constexpr (kIsCharType<D>) {
    out += static_cast<char>(v);
  } else if constexpr (std::is_integral_v<D>) {
    if constexpr (std::is_signed_v<D>) {
      AppendSigned(out, v);
    } else {
      AppendUnsigned(out, v);
    }
  } else if constexpr (std::is_floating_point_v<D>) {
    if constexpr (std::is_same_v<D, long double>) {
      AppendFloat(out, v);
    } else {
      AppendFloat(out, static_cast<double>(v));
    }
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    AppendText(out, std::string_view(v));
  } else if constexpr (std::is_enum_v<D>) {
    // As a stream does: an enum over a character type prints as the character.
    Append(out, static_cast<std::underlying_type_t<D>>(v));
  } else if constexpr (std::is_pointer_v<D>) {
    AppendPointer(out, v);
  } else {
    static_assert(sizeof(T) == 0, "Str/Format take numbers, text, enums and pointers");
  }
}
}  // namespace detail

// Concatenates numbers and text: Str("level ", n, " loaded").
template <class... A>
std::string Str(const A&... a) {
  std::string out;
  (detail::Append(out, a), ...);
  return out;
}

// C#-style positional format: Format("LEVEL {0}", 3) -> "LEVEL 3".
// "{0:00}" pads an integer to two digits.
template <class... A>
std::string Format(std::string_view fmt, const A&... a);

namespace detail {
std::string FormatImpl(std::string_view fmt, const std::vector<std::string>& args, const std::vector<bool>& integral,
                       const std::vector<long long>& ints);
template <class T>
void FormatArg(std::vector<std::string>& s, std::vector<bool>& isInt, std::vector<long long>& iv, const T& v) {
  std::string text;
  Append(text, v);
  s.push_back(std::move(text));
  if constexpr (std::is_integral_v<std::decay_t<T>>) {
    isInt.push_back(true);
    iv.push_back(static_cast<long long>(v));
  } else {
    isInt.push_back(false);
    iv.push_back(0);
  }
}
}  // namespace detail

template <class... A>
std::string Format(std::string_view fmt, const A&... a) {
  std::vector<std::string> s;
  std::vector<bool> isInt;
  std::vector<long long> iv;
  (detail::FormatArg(s, isInt, iv, a), ...);
  return detail::FormatImpl(fmt, s, isInt, iv);
}

}  // namespace eng
