/*
 * Turns a run of the game into a text recording and plays it back frame by frame. While a run goes
 * on, Recorder opens a record at the start of each engine frame and adds to it the time step,
 * input, screen size, app changes and level jumps. Text and Save write that out as header lines,
 * frames and a closing line with a checksum; Load and Parse check it and read it back. Player then
 * feeds one record per Step into the engine, in the order the recorder met the events. The digests
 * and identities tell whether build, data and platform match those of the recording.
 */
#include "game/session/Session.h"
#include "engine/core/CacheFile.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/data/JsonReader.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"

namespace game::session {

namespace {

namespace fs = std::filesystem;

// A digest that tells files apart, not a security measure.
struct Fnv : eng::Fnv64 {
  // Sixteen digits padded with zeros, plus the terminating NUL, fill the 17 bytes. The fixed width
  // matters because digests are compared as text.
  std::string Hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, value());
    return buf;
  }
};

constexpr std::string_view kMagic = "shooter-session ";
constexpr int kOldestVersion = 1;

// Whole files for digests: the program itself and the shipped data.
bool ReadFile(const std::string& path, std::string& out) { return eng::ReadFileLimited(path, 1ull << 30, out); }

std::string Hexf(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// The JSON form escapes line breaks and quotes, so a settings text of many lines still takes one
// line of the recording.
std::string Quote(const std::string& s) { return nlohmann::json(s).dump(); }

// Splits a line into words; a word starting with '"' or '[' runs to the end.
std::vector<std::string> Words(const std::string& line) {
  // A line of nothing but spaces gives no words. The line 'pref ["a b",0,1]' gives two: 'pref' and
  // the whole array, its inner space kept.
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    if (line[i] == '"' || line[i] == '[') {
      w.push_back(line.substr(i));
      break;
    }
    size_t j = line.find(' ', i);
    if (j == std::string::npos) j = line.size();
    w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

// Accepts the text only when strtod consumes all of it without a range error, so "1x" and the
// empty string fail. strtod also reads "inf" and "nan", so callers that need a finite number must
// test for it themselves.
bool ToDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end == s.c_str() + s.size();
}

bool ToInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end == s.c_str() + s.size();
}

// strtoull would accept "-1" and wrap it to the largest value, so a leading minus is refused
// first.
bool ToU64(const std::string& s, uint64_t& out) {
  if (s.empty() || s[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s.c_str(), &end, 10);
  return errno == 0 && end == s.c_str() + s.size();
}

GameManager* Game() { return GameManager::Instance(); }

// The first line: "" when it names a version this build reads, else the fault.
std::string CheckHeader(std::string_view text, int& version) {
  if (text.substr(0, kMagic.size()) != kMagic) return "not a session recording (no 'shooter-session' header)";
  // The magic text holds no line break, so once it has matched, the first line break lies at or
  // after its end and the subtraction below cannot wrap. At most nine characters may stand for the
  // version, which bounds what is copied from a damaged file.
  const size_t eol = text.find('\n');
  long long v = 0;
  if (eol == std::string_view::npos || eol - kMagic.size() > 9 ||
      !ToInt(std::string(text.substr(kMagic.size(), eol - kMagic.size())), v))
    return "truncated or corrupt header";
  if (v < kOldestVersion || v > kFormatVersion)
    return "unknown format version " + std::to_string(v) + " (this build reads versions " +
           std::to_string(kOldestVersion) + " to " + std::to_string(kFormatVersion) + ")";
  version = static_cast<int>(v);
  return "";
}

// The file's words for the kinds, in the kinds' order.
constexpr const char* kAppKinds[] = {"focus", "window", "background"};
// Text uses the kind as an index into the words and Parse casts the word's position back to a
// kind. Reordering the enum alone would turn one event into another, so the build stops here
// instead.
static_assert(static_cast<int>(AppChange::Kind::Focus) == 0 && static_cast<int>(AppChange::Kind::Window) == 1 &&
              static_cast<int>(AppChange::Kind::Background) == 2);

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

// ---------------------------------------------------------------- identity

std::string Digest(std::string_view text) {
  Fnv f;
  f.Add(text.data(), text.size());
  return f.Hex();
}

// Hashes the running program's own file once and keeps the result for later calls. Where
// /proc/self/exe cannot be opened nothing is read, and the identity is "unknown".
std::string BuildIdentity() {
  // The executable does not change while it runs.
  static const std::string identity = [] {
    // Read in pieces: the file may be a hundred megabytes.
    std::ifstream in("/proc/self/exe", std::ios::binary);
    Fnv f;
    std::vector<char> piece(1 << 20);
    size_t total = 0;
    while (in) {
      in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
      // The last piece is usually short and ends the stream, yet its bytes count: gcount gives how
      // many arrived, and they are added before the loop tests the stream again.
      const auto n = static_cast<size_t>(in.gcount());
      f.Add(piece.data(), n);
      total += n;
    }
    return in.bad() || total == 0 ? std::string("unknown") : f.Hex();
  }();
  return identity;
}

// The first match wins. Android compilers define __linux__ as well, so __ANDROID__ has to be
// tested before it.
std::string PlatformIdentity() {
#if defined(__ANDROID__)
  const char* os = "android";
#elif defined(__linux__)
  const char* os = "linux";
#elif defined(__APPLE__)
  const char* os = "apple";
#elif defined(_WIN32)
  const char* os = "windows";
#else
  const char* os = "unknown";
#endif
#if defined(__x86_64__) || defined(_M_X64)
  const char* arch = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  const char* arch = "arm64";
#elif defined(__arm__)
  const char* arch = "arm";
#elif defined(__i386__)
  const char* arch = "x86";
#else
  const char* arch = "unknown";
#endif
  return std::string(os) + "-" + arch;
}

// Compares the recording with this program and its data and puts the differences into one
// sentence; an empty result means none was found. It only informs and refuses nothing. A version 1
// recording has no platform line, so it is reported as coming from an unnamed platform.
std::string ReplayWarning(const Recording& r, const std::string& assetsDir) {
  const bool otherBuild = r.build != BuildIdentity() || r.dataDigest != DataDigest(assetsDir);
  const std::string here = PlatformIdentity();
  const bool otherPlatform = r.platform != here;
  if (!otherBuild && !otherPlatform) return "";
  std::string why = "recorded";
  if (otherBuild) why += " by another build";
  if (otherPlatform)
    why += " on " + (r.platform.empty() ? std::string("an unnamed platform") : r.platform) + " (this is " + here + ")";
  return why + "; the game may have changed since, so it may not play as it did";
}

// Hashes the name and content of each regular file under levels and tables. A missing folder sets
// the error code and adds nothing.
std::string DataDigest(const std::string& assetsDir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const char* sub : {"levels", "tables"})
    for (fs::recursive_directory_iterator it(fs::path(assetsDir) / sub, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) files.push_back(it->path());
  // Directory iteration has no fixed order, so without the sort the same data could give different
  // digests.
  std::sort(files.begin(), files.end());
  Fnv f;
  for (const fs::path& p : files) {
    // The path relative to the assets folder is hashed, so the same data installed elsewhere keeps
    // its digest.
    const std::string rel = p.lexically_relative(assetsDir).generic_string();
    std::string text;
    ReadFile(p.string(), text);
    // The extra byte is the string's terminating NUL. It parts name from content, so a file "ab"
    // holding "c" does not hash like a file "a" holding "bc".
    f.Add(rel.data(), rel.size() + 1);
    f.Add(text.data(), text.size());
  }
  return f.Hex();
}

// ---------------------------------------------------------------- file

std::string Text(const Recording& r) {
  // Writes the current format version only, while Parse also reads older ones. A new kind of line
  // needs a matching branch in Parse, which refuses tags it does not know.
  std::string body;
  body.reserve(64 * r.frames.size() + 4096);
  body += "shooter-session " + std::to_string(kFormatVersion) + "\n";
  body += "build " + r.build + "\n";
  body += "platform " + r.platform + "\n";
  body += "seed " + std::to_string(r.seed) + "\n";
  body += "start-level " + std::to_string(r.startLevel) + "\n";
  // Parse wants exactly one word after this tag, so an empty screen name is left out. An empty
  // build or platform may be written, since Parse accepts those tags alone.
  if (!r.openScreen.empty()) body += "open-screen " + r.openScreen + "\n";
  body += "settings-digest " + r.settingsDigest + "\n";
  body += "data-digest " + r.dataDigest + "\n";
  body += "settings " + Quote(r.settingsText) + "\n";
  for (const auto& p : r.prefs) {
    // A row is key, type number and value. Doubles go in as hexadecimal text rather than as JSON
    // numbers, which is how Parse expects them for type 1.
    nlohmann::json row = nlohmann::json::array({p.key, static_cast<int>(p.type)});
    if (const int* i = std::get_if<int>(&p.value))
      row.push_back(*i);
    else if (const double* d = std::get_if<double>(&p.value))
      row.push_back(Hexf(*d));
    else
      row.push_back(std::get<std::string>(p.value));
    body += "pref " + row.dump() + "\n";
  }
  body += "frames\n";
  char buf[160];
  for (const Frame& f : r.frames) {
    // This line opens a frame; the lines that follow, up to the next "f", belong to it.
    body += "f " + Hexf(f.dt) + "\n";
    if (f.hasScreen) {
      std::snprintf(buf, sizeof buf, "s %a %a %d %d\n", static_cast<double>(f.screen.ui.x),
                    static_cast<double>(f.screen.ui.y), f.screen.camera.x, f.screen.camera.y);
      body += buf;
    }
    for (const AppChange& a : f.app) {
      body += "a ";
      body += kAppKinds[static_cast<int>(a.kind)];
      body += a.on ? " 1\n" : " 0\n";
    }
    for (const eng::KeyEvent& k : f.keys) {
      std::snprintf(buf, sizeof buf, "k %d %d\n", k.key, k.down ? 1 : 0);
      body += buf;
    }
    for (const eng::PointerEvent& p : f.pointers) {
      std::snprintf(buf, sizeof buf, "p %d %d %d %d %a %a\n", static_cast<int>(p.phase), p.pointerId, p.button,
                    p.touch ? 1 : 0, static_cast<double>(p.position.x), static_cast<double>(p.position.y));
      body += buf;
    }
    if (f.jump) {
      std::snprintf(buf, sizeof buf, "j %d %d\n", f.jumpLevel, f.jumpType);
      body += buf;
    }
  }
  // The right side is computed before anything is appended, so the digest covers the body up to
  // the line break before "end". Parse hashes the same range.
  body += "end " + std::to_string(r.frames.size()) + " " + Digest(body) + "\n";
  return body;
}

// Writes over an existing file at the path. The error text is set only on failure and only if the
// caller passed a place for it.
bool Save(const Recording& r, const std::string& path, std::string* error) {
  const std::string body = Text(r);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool ok = std::fwrite(body.data(), 1, body.size(), out) == body.size();
  // Buffered bytes may fail to reach the disk only at closing, so that result counts too. fclose
  // stands first in the condition so that the file is closed even after a short write.
  if (std::fclose(out) != 0 || !ok) {
    if (error) *error = path + ": could not write the whole recording";
    return false;
  }
  return true;
}

namespace {
// The frame count an end line at the file's tail states (0 when none reads).
long long EndLineFrames(const std::string& path, uintmax_t size) {
  // The end line is short, so the last 96 bytes are enough to find it. The result is only an early
  // hint: 0 lets Load go on, and Parse checks the count properly.
  std::ifstream in(path, std::ios::binary);
  std::string tail(static_cast<size_t>(std::min<uintmax_t>(size, 96)), '\0');
  in.seekg(static_cast<std::streamoff>(size - tail.size()));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  tail.resize(static_cast<size_t>(in.gcount()));
  // The leading line break makes sure "end" starts a line. A tail closing with "end 1200 " and a
  // digest gives 1200; the file's final line break stays on the digest word, which is not used
  // here.
  const size_t at = tail.rfind("\nend ");
  if (at == std::string::npos) return 0;
  const std::vector<std::string> w = Words(tail.substr(at + 1));
  long long frames = 0;
  return w.size() >= 2 && ToInt(w[1], frames) ? frames : 0;
}
}  // namespace

bool Load(const std::string& path, Recording& r, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // What kind of file and how large, then its header, before the rest is read.
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st))
    return fail("cannot read the file: " + (ec ? ec.message() : std::string(std::strerror(ENOENT))));
  // A pipe or device has no meaningful size and could block the read, so it is turned away before
  // being opened.
  if (!fs::is_regular_file(st)) return fail("not a regular file");
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return fail("cannot read the file: " + ec.message());
  if (size > kMaxFileBytes)
    return fail("too large (" + std::to_string(size) + " bytes; a recording holds at most " +
                std::to_string(kMaxFileBytes >> 20) + " MiB)");
  // The end line's frame count, before the file is read into memory.
  if (const long long frames = EndLineFrames(path, size); frames > kMaxFrames)
    return fail("too long (" + std::to_string(frames) + " frames; a recording holds at most " +
                std::to_string(kMaxFrames) + ")");
  std::string text, why;
  // The limit is passed again because the file may have grown since its size was taken.
  if (!eng::ReadFileLimited(path, kMaxFileBytes, text, &why)) return fail("cannot read the file: " + why);
  return Parse(text, r, error);
}

// Checks the header, then the end line and checksum, and only then the lines between. Everything
// is collected in a local recording that is moved to the caller at the very end, so a failure
// leaves the caller's recording as it was.
bool Parse(std::string_view text, Recording& r, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  int version = 0;
  if (const std::string bad = CheckHeader(text, version); !bad.empty()) return fail(bad);
  // The last line closes the file: frame count and checksum of all before it.
  if (text.back() != '\n') return fail("truncated (the file does not end with its end line)");
  // The search starts before the final line break and so finds the one that ends the line before
  // the last. If there is none, the header is also the last line and fails the test for "end".
  const size_t lastStart = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
  const size_t endAt = lastStart == std::string_view::npos ? 0 : lastStart + 1;
  const std::vector<std::string> endWords = Words(std::string(text.substr(endAt, text.size() - 1 - endAt)));
  if (endWords.size() != 3 || endWords[0] != "end") return fail("truncated (no end line)");
  // Checked before any line is interpreted, so a damaged file is reported as corrupt and not as
  // some odd syntax error further on.
  if (Digest(text.substr(0, endAt)) != endWords[2]) return fail("corrupt (checksum mismatch)");
  long long frameCount = 0;
  if (!ToInt(endWords[1], frameCount) || frameCount < 0) return fail("corrupt end line");
  // Repeated here because Parse can be given text directly, and because the early look at the
  // file's tail yields 0 when it cannot read a count.
  if (frameCount > kMaxFrames)
    return fail("too long (" + std::to_string(frameCount) + " frames; a recording holds at most " +
                std::to_string(kMaxFrames) + ")");

  Recording out;
  const std::string_view lines = text.substr(0, endAt);  // each ends with '\n'
  size_t next = 0;
  std::string line;
  int lineNo = 0;
  bool inFrames = false;
  auto bad = [&](const std::string& what) { return fail("line " + std::to_string(lineNo) + ": " + what); };
  while (next < lines.size()) {
    // Always found: the range ends with a line break and next stays inside it.
    const size_t eol = lines.find('\n', next);
    line.assign(lines.substr(next, eol - next));
    next = eol + 1;
    ++lineNo;
    if (lineNo == 1) continue;
    const std::vector<std::string> w = Words(line);
    if (w.empty()) return bad("empty line");
    const std::string& tag = w[0];
    if (!inFrames) {
      if (tag == "frames") {
        inFrames = true;
      } else if (tag == "build" && w.size() <= 2) {
        // An empty build was written as the tag and a space, which splits into one word.
        out.build = w.size() == 2 ? w[1] : "";
      } else if (tag == "open-screen" && w.size() == 2 && version >= 2) {
        // A tag newer than the file's version falls through to the unknown line error, so a
        // version 1 file cannot carry it.
        out.openScreen = w[1];
      } else if (tag == "platform" && w.size() <= 2 && version >= 2) {
        out.platform = w.size() == 2 ? w[1] : "";
      } else if (tag == "seed" && w.size() == 2) {
        if (!ToU64(w[1], out.seed)) return bad("bad seed");
      } else if (tag == "start-level" && w.size() == 2) {
        long long v = 0;
        if (!ToInt(w[1], v) || v < -1 || v > 100000) return bad("bad start level");
        out.startLevel = static_cast<int>(v);
      } else if (tag == "settings-digest" && w.size() <= 2) {
        out.settingsDigest = w.size() == 2 ? w[1] : "";
      } else if (tag == "data-digest" && w.size() <= 2) {
        out.dataDigest = w.size() == 2 ? w[1] : "";
      } else if (tag == "settings" && w.size() == 2) {
        std::string why;
        if (!eng::ReadJson(
                w[1], {.maxBytes = kMaxFileBytes}, [&](const eng::JsonIn& j) { out.settingsText = j.String(SIZE_MAX); },
                &why))
          return bad("bad settings text (" + why + ")");
      } else if (tag == "pref" && w.size() == 2) {
        // [key, type, value]: 0 an int, 1 a double in hexadecimal text, 2 a string.
        eng::PreferenceStore::Entry e;
        std::string why;
        const bool read = eng::ReadJson(
            w[1], {.maxBytes = kMaxFileBytes},
            [&](const eng::JsonIn& j) {
              j.Size(3, 3);
              e.key = j[size_t{0}].String(SIZE_MAX);
              const eng::JsonIn value = j[2];
              // Text writes the type as the number of its ValueType, so these cases fit only while
              // Int is 0, Float is 1 and String is 2 in that enum.
              switch (j[1].Int32(0, 2)) {
                case 0:
                  e.type = eng::PreferenceStore::ValueType::Int;
                  e.value = value.Int32();
                  break;
                case 1: {
                  double d = 0;
                  if (!ToDouble(value.String(SIZE_MAX), d)) value.Fail("expected a number in hexadecimal");
                  e.type = eng::PreferenceStore::ValueType::Float;
                  e.value = d;
                  break;
                }
                default: e.type = eng::PreferenceStore::ValueType::String; e.value = value.String(SIZE_MAX);
              }
            },
            &why);
        if (!read) return bad("bad preference (" + why + ")");
        out.prefs.push_back(std::move(e));
      } else {
        return bad("unknown header line '" + tag + "'");
      }
      continue;
    }
    if (tag == "f" && w.size() == 2) {
      double dt = 0;
      // Written as a negated comparison because NaN compares false with everything: "dt < 0" would
      // let it through. Infinity fails the upper bound.
      if (!ToDouble(w[1], dt) || !(dt >= 0) || dt > 10) return bad("bad time step");
      // Stops at the first surplus frame, so the list never grows past the count already held
      // against the limit.
      if (static_cast<long long>(out.frames.size()) >= frameCount)
        return fail("corrupt (more frames than the end line says)");
      out.frames.emplace_back().dt = static_cast<float>(dt);
      continue;
    }
    if (out.frames.empty()) return bad("event before the first frame");
    // Events carry no frame number; they belong to the frame opened last.
    Frame& f = out.frames.back();
    if (tag == "p" && w.size() == 7) {
      long long phase = 0, id = 0, button = 0, touch = 0;
      double x = 0, y = 0;
      // The pointer id, button and phase are held to their ranges before the narrowing casts and
      // the cast to the enum below.
      if (!ToInt(w[1], phase) || !ToInt(w[2], id) || !ToInt(w[3], button) || !ToInt(w[4], touch) ||
          !ToDouble(w[5], x) || !ToDouble(w[6], y) || !Finite(x) || !Finite(y) || phase < 0 || phase > 3 || id < 0 ||
          id >= eng::InputSystem::kMaxPointers || button < 0 || button >= eng::InputSystem::kMouseButtons)
        return bad("bad pointer event");
      eng::PointerEvent e;
      e.phase = static_cast<eng::PointerPhase>(phase);
      e.pointerId = static_cast<int>(id);
      e.button = static_cast<int>(button);
      e.touch = touch != 0;
      e.position = {static_cast<float>(x), static_cast<float>(y)};
      f.pointers.push_back(e);
    } else if (tag == "k" && w.size() == 3) {
      long long key = 0, down = 0;
      if (!ToInt(w[1], key) || !ToInt(w[2], down)) return bad("bad key event");
      f.keys.push_back({static_cast<int>(key), down != 0});
    } else if (tag == "s" && w.size() == 5 && version >= 2) {
      double uw = 0, uh = 0;
      long long cw = 0, ch = 0;
      // The UI's size is 0 x 0 when the run had none to record.
      auto uiSide = [](double v) { return v == 0 || (v >= 1 && v <= 65536); };
      auto cameraSide = [](long long v) { return v >= 1 && v <= 65536; };
      if (!ToDouble(w[1], uw) || !ToDouble(w[2], uh) || !ToInt(w[3], cw) || !ToInt(w[4], ch) || !uiSide(uw) ||
          !uiSide(uh) || !cameraSide(cw) || !cameraSide(ch))
        return bad("bad screen size");
      f.hasScreen = true;
      f.screen.ui = {static_cast<float>(uw), static_cast<float>(uh)};
      f.screen.camera = {static_cast<int>(cw), static_cast<int>(ch)};
    } else if (tag == "a" && version == 1 && w.size() == 2 && (w[1] == "0" || w[1] == "1")) {
      // The two versions use opposite senses: "a 1" in version 1 means the same as "a focus 0" in
      // version 2, so the flag is turned round here.
      f.app.push_back({AppChange::Kind::Focus, w[1] == "0"});  // "1": the window lost the focus
    } else if (tag == "a" && version >= 2 && w.size() == 3 && (w[2] == "0" || w[2] == "1")) {
      const auto* kind = std::find(std::begin(kAppKinds), std::end(kAppKinds), w[1]);
      if (kind == std::end(kAppKinds)) return bad("bad app event '" + w[1] + "'");
      // The word's position is the kind: "window" is found at index 1 and becomes Window.
      f.app.push_back({static_cast<AppChange::Kind>(kind - std::begin(kAppKinds)), w[2] == "1"});
    } else if (tag == "j" && w.size() == 3) {
      long long level = 0, type = 0;
      if (!ToInt(w[1], level) || !ToInt(w[2], type) || level < 1 || type < 0 || type > 2) return bad("bad level jump");
      f.jump = true;
      f.jumpLevel = static_cast<int>(level);
      f.jumpType = static_cast<int>(type);
    } else {
      return bad("unknown event '" + tag + "'");
    }
  }
  if (!inFrames) return fail("truncated (no frames)");
  // Surplus frames were refused on the way, so a mismatch here means that frames are missing.
  if (static_cast<long long>(out.frames.size()) != frameCount)
    return fail("corrupt (" + std::to_string(out.frames.size()) + " frames, the end line says " +
                std::to_string(frameCount) + ")");
  r = std::move(out);
  return true;
}

// ---------------------------------------------------------------- recording

Recorder::Recorder(eng::Engine& engine, eng::ui::UiSystem* ui) : engine_(engine), ui_(ui) {
  // The input system is remembered so that the destructor can tell whether it is still the current
  // one.
  input_ = eng::InputSystem::Current();
  if (input_) {
    pointerListener_ = input_->pointerEvent().Add([this](const eng::PointerEvent& e) {
      // Input that arrives before the first OnInput has no frame to belong to and is dropped.
      if (!rec_.frames.empty()) rec_.frames.back().pointers.push_back(e);
    });
    keyListener_ = input_->keyEvent().Add([this](const eng::KeyEvent& e) {
      if (!rec_.frames.empty()) rec_.frames.back().keys.push_back(e);
    });
  }
  // Before the input system: the frame's record is open when its events arrive.
  engine_.AddSystem(this, eng::InputSystem::kOrder - 1);
}

Recorder::~Recorder() {
  engine_.RemoveSystem(this);
  // The listeners capture this object and must go with it. If another input system has taken over,
  // or none is left, the remembered pointer may be stale and is not touched.
  if (input_ && eng::InputSystem::Current() == input_) {
    input_->pointerEvent().Remove(pointerListener_);
    input_->keyEvent().Remove(keyListener_);
  }
}

// Opens the record of a new frame; the input listeners then add to it until the next call.
void Recorder::OnInput() {
  Frame& f = rec_.frames.emplace_back();
  f.dt = engine_.clock().unscaledDeltaTime;
  // Without a UI its size is recorded as 0 x 0, which Parse accepts and Player skips.
  const ScreenSize now{ui_ ? ui_->screenSize() : glm::vec2(0.f), eng::Camera::ScreenSize()};
  // The size is stored for the first frame and afterwards only when it changes. A run that starts
  // at 1280 x 720 and is resized at frame 50 has two such entries.
  if (rec_.frames.size() == 1 || now != lastScreen_) {
    f.hasScreen = true;
    f.screen = lastScreen_ = now;
  }
  // The new frame's list is empty, so the swap both hands over the changes gathered since the last
  // frame and clears the pending list.
  f.app.swap(pendingApp_);
}

// Notes level and type as the frame leaves them. A change made within the frame is thus part of
// the baseline and is not stored as a jump, since replaying the frame is meant to bring it about
// again.
void Recorder::OnRender() {
  if (GameManager* gm = Game()) {
    levelAfterFrame_ = gm->GetDataLevel().level;
    typeAfterFrame_ = static_cast<int>(gm->GetDataLevel().levelType);
    haveFrameEnd_ = true;
  }
}

// Changes wait here until the next frame opens, because Player applies them before it runs that
// frame.
void Recorder::AppChanged(AppChange change) { pendingApp_.push_back(change); }

// Call it after a frame has rendered and before the next one starts. A level that differs from the
// one noted at render was then set between frames, which replayed input alone would not repeat. If
// the frame ended on level 3 and the record now says 7, the frame gets a jump to 7.
void Recorder::AfterBotTick() {
  GameManager* gm = Game();
  if (!gm || !haveFrameEnd_ || rec_.frames.empty()) return;
  const int level = gm->GetDataLevel().level;
  const int type = static_cast<int>(gm->GetDataLevel().levelType);
  if (level == levelAfterFrame_ && type == typeAfterFrame_) return;
  Frame& f = rec_.frames.back();
  f.jump = true;
  f.jumpLevel = level;
  f.jumpType = type;
  // The new level becomes the baseline, so a second call without a further change records nothing.
  levelAfterFrame_ = level;
  typeAfterFrame_ = type;
}

// ---------------------------------------------------------------- playing back

Player::Player(eng::Engine& engine, const Recording& r, eng::ui::UiSystem* ui) : engine_(engine), rec_(r), ui_(ui) {
  // The same place in the system order as the recorder's, just before the input system, so fed
  // events are there when its turn comes.
  engine_.AddSystem(this, eng::InputSystem::kOrder - 1);
}

Player::~Player() { engine_.RemoveSystem(this); }

void Player::OnInput() {
  // Feeds only while Step is running the frame; an engine frame run from elsewhere gets no
  // recorded input. Step has not advanced next_ yet, so it still names the current frame.
  if (!feeding_ || next_ >= rec_.frames.size()) return;
  const Frame& f = rec_.frames[next_];
  eng::InputSystem* input = eng::InputSystem::Current();
  if (!input) return;
  for (const eng::KeyEvent& k : f.keys) input->Feed(k);
  for (const eng::PointerEvent& p : f.pointers) input->Feed(p);
}

// Replays one recorded frame and does nothing once all are played. Screen size and app changes
// come before the engine frame because the recorder found them already in effect when the frame
// opened; a jump comes after, since it was noted after the frame.
void Player::Step() {
  if (done()) return;
  const Frame& f = rec_.frames[next_];
  if (f.hasScreen) {
    // A recorded UI size of 0 means there was none, so the present size stays.
    if (ui_ && f.screen.ui.x >= 1.f) ui_->SetScreenSize(f.screen.ui);
    eng::Camera::SetScreenSize(f.screen.camera.x, f.screen.camera.y);
  }
  for (const AppChange& a : f.app) engine_.lifecycle().Apply(a);
  feeding_ = true;
  engine_.Frame(f.dt);
  feeding_ = false;
  if (f.jump)
    if (GameManager* gm = Game()) {
      // As the bot starts a run at a later level: the record is set, then that map loads.
      DataLevel record = gm->GetDataLevel();
      record.level = f.jumpLevel;
      record.levelType = static_cast<LevelType>(f.jumpType);
      gm->GetDataLevel() = record;
      if (PlayerDataManager* data = gm->GetPlayerDataManager()) data->SetDataLevel(record);
      gm->LoadLevel();
    }
  // Advanced last, because OnInput reads the frame at this index while the engine runs it.
  ++next_;
}

void RestorePrefs(const Recording& r, eng::PreferenceStore& store) {
  eng::PreferenceStore::Batch batch(store);  // one commit, not one per value
  // Keys the recording does not name would otherwise survive and could make the replay differ.
  store.DeleteAll();
  for (const auto& p : r.prefs) {
    // The stored value's own type picks the setter, not the entry's type field. Doubles are
    // narrowed to float for SetFloat.
    if (const int* i = std::get_if<int>(&p.value))
      store.SetInt(p.key, *i);
    else if (const double* d = std::get_if<double>(&p.value))
      store.SetFloat(p.key, static_cast<float>(*d));
    else
      store.SetString(p.key, std::get<std::string>(p.value));
  }
}

}  // namespace game::session
