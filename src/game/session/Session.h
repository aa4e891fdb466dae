#pragma once
// Recorded sessions: what a run needs to be played again frame for frame.
// A player's bug report becomes a case anyone can replay.
//
// A recording holds the build's identity and the platform it ran on, the
// seed, digests of the settings and the shipped data (levels, tables), the
// settings text itself (the stand-in services draw their answers from its
// seed and the frame clock), the preference store as the run found it, and
// per frame the time step and every input the frame processed (the screen
// size, focus and pause from outside, pointer press, drag, release; keys),
// plus the level jumps the bot makes outside input.
//
// The file is text, one record a line, and ends with a line giving the frame
// count and a checksum of everything before it, so a cut or altered file is
// told apart from a good one:
//
//   shooter-session 2
//   build 1f0c...            platform linux-x86_64     seed 9     start-level -1
//   open-screen shop         (only when the run opened a screen by name)
//   settings-digest ...      data-digest ...  settings "<json text>"
//   pref ["HighScore",0,3]   (one line per stored preference)
//   frames
//   f 0x1.1111111111111p-6   (a frame and its time step, then its input:)
//   s 0x1.68p+9 0x1.4p+10 720 1280   (screen size for the UI and the cameras, when it changes)
//   a focus 0                (before the frame: focus 0/1, or window / background pause 1/0)
//   k 27 1                   (key code, down)
//   p 0 0 0 0 0x1.68p+8 0x1.4p+9    (pointer: phase id button touch x y)
//   j 5 2                    (after this frame: the record is level 5 of kind 2, reloaded)
//   end 1234 9a3f...
//
// Version 1 files (no platform, no screen sizes, "a 1" for a lost focus)
// still read.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Engine.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Input.h"

namespace eng::ui {
class UiSystem;
}

namespace game::session {

inline constexpr int kFormatVersion = 2;
// Larger files are refused before they are read (an hour's play is a few
// MiB; the file is held in memory while it is read).
inline constexpr uint64_t kMaxFileBytes = 64ull << 20;
// And recordings of more frames (two hours at 60 frames a second): a file of
// empty frames within the byte cap would otherwise take gigabytes to hold.
inline constexpr long long kMaxFrames = 2 * 60 * 60 * 60;

// Focus or pause as the platform reports it (an ad's own cover is the
// game's doing and replays by itself).
using AppChange = eng::AppChange;

// The view the game is shown in: the UI's pixels and the cameras'.
struct ScreenSize {
  glm::vec2 ui{0.f};
  glm::ivec2 camera{0};
  bool operator==(const ScreenSize&) const = default;
};

struct Frame {
  float dt = 0.f;
  bool hasScreen = false;  // the screen size changed before this frame
  ScreenSize screen;
  std::vector<AppChange> app;  // delivered before the frame, in order
  std::vector<eng::PointerEvent> pointers;
  std::vector<eng::KeyEvent> keys;
  bool jump = false;  // the bot set the level record after this frame
  int jumpLevel = 0, jumpType = 0;
};

struct Recording {
  std::string build;
  std::string platform;  // "" when the file does not say (version 1)
  uint64_t seed = 1;
  int startLevel = -1;
  std::string openScreen;  // the screen the run opened over the lobby by name ("" none)
  std::string settingsDigest, dataDigest;
  std::string settingsText;
  std::vector<eng::PreferenceStore::Entry> prefs;
  std::vector<Frame> frames;
};

// Identity of this executable (a digest of its own file).
std::string BuildIdentity();
// Operating system and processor this build runs on ("linux-x86_64"): a run
// replays faithfully only there (floating point differs across them).
std::string PlatformIdentity();
// Digest of the shipped data the game reads (levels and tables) under `assetsDir`.
std::string DataDigest(const std::string& assetsDir);
std::string Digest(std::string_view text);

// The file's text for `r`.
std::string Text(const Recording& r);
// Writes `r` (false and a reason when the file cannot be written).
bool Save(const Recording& r, const std::string& path, std::string* error);
// Reads a recording; false with one line naming the fault (not a file, too
// large, not a recording, unknown format version, truncated, corrupt,
// malformed line). The kind of file, its size and its header are checked
// before the rest is read.
bool Load(const std::string& path, Recording& r, std::string* error);
// The same for a recording's whole text.
bool Parse(std::string_view text, Recording& r, std::string* error);

// Why `r` may not play here as it did when recorded (another build or data,
// another platform), as one line; "" when nothing differs.
std::string ReplayWarning(const Recording& r, const std::string& assetsDir);

// Captures a run as it plays: install before the first frame, call
// AfterBotTick after the bot's decisions each frame (autoplay only), and
// Finish at the end.
class Recorder : public eng::System {
 public:
  // `ui` (may be null) is the UI whose screen size the frames record.
  explicit Recorder(eng::Engine& engine, eng::ui::UiSystem* ui = nullptr);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  Recording& recording() { return rec_; }
  // Focus or pause from outside, between frames (it belongs to the next one).
  void AppChanged(AppChange change);
  void AfterBotTick();

  void OnInput() override;   // before the input system: opens the frame
  void OnRender() override;  // last in the frame: the level record as the frame left it

 private:
  eng::Engine& engine_;
  eng::ui::UiSystem* ui_;
  Recording rec_;
  std::vector<AppChange> pendingApp_;
  ScreenSize lastScreen_;
  eng::ListenerId pointerListener_ = 0, keyListener_ = 0;
  eng::InputSystem* input_ = nullptr;
  int levelAfterFrame_ = 0, typeAfterFrame_ = 0;
  bool haveFrameEnd_ = false;
};

// Feeds a recording's input into the frames it belongs to: screen sizes
// (to `ui`, which may be null, and the cameras), focus and pause (applied to
// the engine's lifecycle as they came), keys and pointers.
class Player : public eng::System {
 public:
  Player(eng::Engine& engine, const Recording& r, eng::ui::UiSystem* ui = nullptr);
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Frames left to play.
  bool done() const { return next_ >= rec_.frames.size(); }
  // Plays the next frame (its screen and app changes, its recorded time
  // step, then the bot's level jump).
  void Step();
  void OnInput() override;

 private:
  eng::Engine& engine_;
  const Recording& rec_;
  eng::ui::UiSystem* ui_;
  size_t next_ = 0;
  bool feeding_ = false;
};

// Writes the recorded preferences into `store` (which the replay starts from).
void RestorePrefs(const Recording& r, eng::PreferenceStore& store);

}  // namespace game::session
