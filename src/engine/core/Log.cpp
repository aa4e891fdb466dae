/*
 * Writes each log message to stderr and to the registered sinks, and builds the text behind Str
 * and Format. The print switch, print level, sink list and one reused message share a single
 * mutex. It stays held while the sinks run, so a sink must not call Log itself. LogCapture is one
 * such sink. The detail functions append single values to a string, and FormatImpl puts the
 * converted arguments into the placeholders.
 */
#include "engine/core/Log.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
struct LogState {
  std::mutex mu;  // platform callbacks may log from their own threads
  bool enabled = true;
  LogLevel printLevel = LogLevel::Info;
  int nextId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
  // The message handed to the sinks, kept so a line logged during play
  // allocates nothing once it has held the longest one (sinks copy what they keep).
  LogMessage message{LogLevel::Info, {}};
};
// Built on first use, so code that logs during static initialization finds it ready.
LogState& state() {
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = state();
  std::lock_guard lock(s.mu);
  // The switch and the level gate stderr only: with printLevel at Warning, an Info message is not
  // printed but still reaches the sinks.
  if (s.enabled && level >= s.printLevel) {
    // The explicit length is needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
  if (!s.sinks.empty()) {
    s.message.level = level;
    s.message.text.assign(text);
    for (auto& [id, sink] : s.sinks) sink(s.message);
  }
}

void Log::SetEnabled(bool on) {
  std::lock_guard lock(state().mu);
  state().enabled = on;
}
bool Log::Enabled() {
  std::lock_guard lock(state().mu);
  return state().enabled;
}
void Log::SetPrintLevel(LogLevel level) {
  std::lock_guard lock(state().mu);
  state().printLevel = level;
}
int Log::AddSink(Sink sink) {
  std::lock_guard lock(state().mu);
  // Ids count up from 1 and are not handed out again, so a stale id cannot remove a newer sink.
  int id = state().nextId++;
  state().sinks.emplace_back(id, std::move(sink));
  return id;
}
// Waits for a Write in progress, so the sink is no longer running once this returns. An unknown id
// changes nothing.
void Log::RemoveSink(int id) {
  std::lock_guard lock(state().mu);
  auto& v = state().sinks;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->first == id) {
      v.erase(it);
      return;
    }
  }
}

LogCapture::LogCapture() {
  // The sink holds this object's address, so the destructor has to unregister it before messages_
  // goes away.
  id_ = Log::AddSink([this](const LogMessage& m) { messages_.push_back(m); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }
size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  // Matches the level exactly, while CountContaining takes it as a minimum.
  for (auto& m : messages_) n += m.level == level;
  return n;
}
size_t LogCapture::CountContaining(std::string_view needle, LogLevel level) const {
  size_t n = 0;
  for (auto& m : messages_) n += m.level >= level && m.text.find(needle) != std::string::npos;
  return n;
}

namespace detail {
// Out of line: keeps the string code out of every caller.
void AppendText(std::string& out, std::string_view text) { out.append(text); }
void AppendSigned(std::string& out, long long v) {
  // The longest 64-bit value takes 20 characters with its sign. to_chars writes no terminator, so
  // r.ptr marks the end.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
void AppendUnsigned(std::string& out, unsigned long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
// to_chars' general form with a precision is printf's %g, which is what a
// stream with default flags prints.
void AppendFloat(std::string& out, double v) {
  // Six significant digits: 1234567.0 becomes 1.23457e+06.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  out.append(buf, r.ptr);
}
void AppendFloat(std::string& out, long double v) {
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  out.append(buf, r.ptr);
}
// Streams print a null pointer as 0 and any other as 0x and lowercase hex.
void AppendPointer(std::string& out, const void* p) {
  auto bits = reinterpret_cast<std::uintptr_t>(p);
  if (bits == 0) {
    out += '0';
    return;
  }
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
  out += "0x";
  out.append(buf, r.ptr);
}

// The three vectors run in parallel, one entry per argument; ints holds 0 where integral is false.
std::string FormatImpl(std::string_view fmt, const std::vector<std::string>& args, const std::vector<bool>& integral,
                       const std::vector<long long>& ints) {
  std::string out;
  out.reserve(fmt.size() + 16);
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    // Doubled braces are tested before placeholders, so "{{0}}" gives the literal "{0}".
    if (c == '{' && i + 1 < fmt.size() && fmt[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    size_t close = fmt.find('}', i);
    // Without a closing brace the rest of the format is copied as it stands.
    if (close == std::string_view::npos) {
      out.append(fmt.substr(i));
      break;
    }
    std::string_view field = fmt.substr(i + 1, close - i - 1);
    std::string_view pad;
    // "{0:00}" splits into field "0" and pad "00".
    if (auto colon = field.find(':'); colon != std::string_view::npos) {
      pad = field.substr(colon + 1);
      field = field.substr(0, colon);
    }
    size_t idx = 0;
    bool ok = !field.empty();
    for (char d : field) {
      if (d < '0' || d > '9') {
        ok = false;
        break;
      }
      idx = idx * 10 + static_cast<size_t>(d - '0');
    }
    if (!ok || idx >= args.size()) {
      // A placeholder that is not a plain number, or is past the last argument, stays in the
      // output unchanged.
      out.append(fmt.substr(i, close - i + 1));
    } else if (!pad.empty() && integral[idx] && pad.find_first_not_of('0') == std::string_view::npos) {
      // The sign does not count towards the width: -7 with pad "00" gives "-07", and 123 stays
      // "123".
      long long v = ints[idx];
      std::string digits = std::to_string(v < 0 ? -v : v);
      if (v < 0) out += '-';
      for (size_t k = digits.size(); k < pad.size(); ++k) out += '0';
      out += digits;
    } else {
      // Non-integers, and patterns other than zeros, get the plain text.
      out += args[idx];
    }
    // Leaves i on the closing brace; the loop's increment steps past it.
    i = close;
  }
  return out;
}
}  // namespace detail

}  // namespace eng
