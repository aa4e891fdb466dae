/*
 * Turns trace events into JSON lines and appends them to a file. OnEvent hands the event, the
 * level, the frame and the time to Format, which rebuilds the shared line buffer from scratch; the
 * newline is added afterwards and the whole line goes out in one write. Events that arrive while
 * no file is open are dropped.
 */
#include "game/core/TraceWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Time.h"

namespace game::trace {

namespace {

// Escapes quotes, backslashes and control characters; bytes from 0x20 up pass through unchanged,
// so UTF-8 text stays as it is.
void AppendText(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendNumber(std::string& out, double v) {
  // JSON has no NaN or infinity; a broken value still leaves a valid line.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  // Trailing zeros say nothing: 24.0000 -> 24, 0.5000 -> 0.5.
  char* end = buf + std::strlen(buf);
  while (end > buf && end[-1] == '0') --end;
  if (end > buf && end[-1] == '.') --end;
  *end = '\0';
  // A tiny negative such as -0.00001 prints as "-0.0000" and is trimmed to "-0".
  if (std::strcmp(buf, "-0") == 0) std::strcpy(buf, "0");
  out += buf;
}

}  // namespace

TraceWriter::~TraceWriter() { Close(); }

bool TraceWriter::Open(const std::string& path, std::string* error) {
  // Gives back the handle of an earlier file before file_ is overwritten.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  line_.reserve(512);
  return true;
}

void TraceWriter::Close() {
  if (file_) std::fclose(file_);
  // Cleared so that the destructor can call Close again after an explicit Close.
  file_ = nullptr;
}

void TraceWriter::Format(const Event& e, int level, long long frame, double time, std::string& out) {
  out.clear();
  out += "{\"ev\":";
  AppendText(out, KindName(e.kind));
  out += ",\"level\":";
  out += std::to_string(level);
  out += ",\"frame\":";
  out += std::to_string(frame);
  out += ",\"t\":";
  AppendNumber(out, time);
  for (const Value& v : e.values) {
    out += ',';
    AppendText(out, v.key);
    out += ':';
    switch (v.type) {
      case Value::Type::Int: out += std::to_string(v.i); break;
      case Value::Type::Float: AppendNumber(out, v.f); break;
      // A Bool is held in the integer member, and nonzero means true.
      case Value::Type::Bool: out += v.i ? "true" : "false"; break;
      case Value::Type::Text: AppendText(out, v.s); break;
      case Value::Type::Vec3:
        out += '[';
        AppendNumber(out, v.v.x);
        out += ',';
        AppendNumber(out, v.v.y);
        out += ',';
        AppendNumber(out, v.v.z);
        out += ']';
        break;
    }
  }
  out += '}';
}

void TraceWriter::OnEvent(const Event& e) {
  if (!file_) return;
  Format(e, g_level, eng::Time::frameCount(), eng::Time::time(), line_);
  line_ += '\n';
  std::fwrite(line_.data(), 1, line_.size(), file_);
}

}  // namespace game::trace
