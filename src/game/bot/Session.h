#pragma once
// Recorded sessions: what a run needs to be played again frame for frame.
// A player's bug report becomes a case anyone can replay.
//
// A recording holds the build's identity, the seed, digests of the settings
// and the shipped data (levels, tables), the settings text itself (the
// stand-in services draw their answers from its seed and the frame clock),
// the preference store as the run found it, and per frame the time step and
// every input event the frame processed (pointer press, drag, release; keys;
// app pause and resume), plus the level jumps the bot makes outside input.
//
// The file is text, one record a line, and ends with a line giving the frame
// count and a checksum of everything before it, so a cut or altered file is
// told apart from a good one:
//
//   shooter-session 1
//   build 1f0c...            seed 9          start-level -1
//   settings-digest ...      data-digest ...  settings "<json text>"
//   pref i "HighScore" 3     (one line per stored preference)
//   frames
//   f 0x1.1111111111111p-6   (a frame and its time step, then its events:)
//   p 0 0 0 0 0x1.68p+8 0x1.4p+9    (pointer: phase id button touch x y)
//   k 27 1                   (key code, down)
//   a 0                      (app pause 1 / resume 0)
//   j 5 2                    (after this frame: the record is level 5 of kind 2, reloaded)
//   end 1234 9a3f...
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Input.h"

namespace game::session {

inline constexpr int kFormatVersion = 1;

struct Frame {
  float dt = 0.f;
  std::vector<eng::PointerEvent> pointers;
  std::vector<eng::KeyEvent> keys;
  std::vector<bool> appPauses;  // true: paused, false: resumed
  bool jump = false;            // the bot set the level record after this frame
  int jumpLevel = 0, jumpType = 0;
};

struct Recording {
  std::string build;
  uint64_t seed = 1;
  int startLevel = -1;
  std::string settingsDigest, dataDigest;
  std::string settingsText;
  std::vector<eng::PreferenceStore::Entry> prefs;
  std::vector<Frame> frames;
};

// Identity of this executable (a digest of its own file).
std::string BuildIdentity();
// Digest of the shipped data the game reads (levels and tables) under `assetsDir`.
std::string DataDigest(const std::string& assetsDir);
std::string Digest(const std::string& text);

// Writes `r` (false and a reason when the file cannot be written).
bool Save(const Recording& r, const std::string& path, std::string* error);
// Reads a recording; false with one line naming the fault (truncated,
// corrupt, unknown format version, malformed line).
bool Load(const std::string& path, Recording& r, std::string* error);

// Captures a run as it plays: install before the first frame, call
// AfterBotTick after the bot's decisions each frame (autoplay only), and
// Finish at the end.
class Recorder : public eng::System {
 public:
  explicit Recorder(eng::Engine& engine);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  Recording& recording() { return rec_; }
  // Called by the window loop for app pause (true) or resume (false).
  void AppPause(bool paused);
  void AfterBotTick();

  void OnInput() override;   // before the input system: opens the frame
  void OnRender() override;  // last in the frame: the level record as the frame left it

 private:
  eng::Engine& engine_;
  Recording rec_;
  eng::ListenerId pointerListener_ = 0, keyListener_ = 0;
  eng::InputSystem* input_ = nullptr;
  int levelAfterFrame_ = 0, typeAfterFrame_ = 0;
  bool haveFrameEnd_ = false;
};

// Feeds a recording's input into the frames it belongs to.
class Player : public eng::System {
 public:
  Player(eng::Engine& engine, const Recording& r);
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Frames left to play.
  bool done() const { return next_ >= rec_.frames.size(); }
  // Plays the next frame (its recorded time step, then the bot's level jump).
  void Step();
  void OnInput() override;

 private:
  eng::Engine& engine_;
  const Recording& rec_;
  size_t next_ = 0;
  bool feeding_ = false;
};

// Writes the recorded preferences into `store` (which the replay starts from).
void RestorePrefs(const Recording& r, eng::PreferenceStore& store);

}  // namespace game::session
