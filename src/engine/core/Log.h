#pragma once
// Engine log. Messages always reach the registered sinks (tests capture them
// with LogCapture); printing to stderr is a switch the game turns off at start.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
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

// Concatenates anything streamable: Str("level ", n, " loaded").
template <class... A>
std::string Str(A&&... a) {
  std::ostringstream os;
  (os << ... << a);
  return os.str();
}

// C#-style positional format: Format("LEVEL {0}", 3) -> "LEVEL 3".
// "{0:00}" pads an integer to two digits.
template <class... A>
std::string Format(std::string_view fmt, A&&... a);

namespace detail {
std::string FormatImpl(std::string_view fmt, const std::vector<std::string>& args, const std::vector<bool>& integral,
                       const std::vector<long long>& ints);
template <class T>
void FormatArg(std::vector<std::string>& s, std::vector<bool>& isInt, std::vector<long long>& iv, const T& v) {
  std::ostringstream os;
  os << v;
  s.push_back(os.str());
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
std::string Format(std::string_view fmt, A&&... a) {
  std::vector<std::string> s;
  std::vector<bool> isInt;
  std::vector<long long> iv;
  (detail::FormatArg(s, isInt, iv, a), ...);
  return detail::FormatImpl(fmt, s, isInt, iv);
}

}  // namespace eng
