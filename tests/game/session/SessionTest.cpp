// Recorded sessions play back to the same trace: a bot's run and a run
// driven by pointer input alone, each saved to a file, read back and replayed
// on a fresh game. Bad files are refused with the fault named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DesktopServices.h"
#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/bot/AutoplayRun.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/core/TraceWriter.h"
#include "game/flow/GameManager.h"
#include "game/session/Session.h"
#include "game/ui/UiController.h"
#include "game/ui/UiMainLobby.h"

namespace {

using game::session::Recording;

// Every event as the trace file would have it.
struct Lines : game::trace::Sink {
  std::vector<std::string> lines;
  void OnEvent(const game::trace::Event& e) override {
    std::string line;
    game::trace::TraceWriter::Format(e, game::trace::g_level, eng::Time::frameCount(), eng::Time::time(), line);
    lines.push_back(line);
  }
};

// One game from start-up to the end of a run; `play` drives it.
std::vector<std::string> RunGame(uint64_t seed, const Recording* replay,
                                 const std::function<void(eng::Engine&, game::content::Runtime&)>& play) {
  Lines trace;
  game::trace::ScopedSink listen(&trace);
  eng::Engine engine;
  eng::Random::InitState(seed);
  TempDir data;  // the services' files, never the user's data folder
  game::content::BootConfig cfg;
  cfg.platform = rig::DesktopServices();
  cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
  cfg.dataDir = data.path.string();
  cfg.memoryStore = true;
  cfg.startupCover = false;  // as the app starts a recorded or replayed session
  game::content::BootResult boot = game::content::Boot(engine, cfg);
  EXPECT_TRUE(boot.ok) << boot.error;
  if (!boot.ok) return {};
  if (replay) game::session::RestorePrefs(*replay, *boot.store);
  {
    game::content::Runtime runtime(engine, game::content::RuntimeOptions{});
    EXPECT_NE(engine.LoadSceneImmediate(0), nullptr);
    play(engine, runtime);
  }
  eng::PlayerPrefs::SetStore(nullptr);
  return trace.lines;
}

// Traces compared line by line: the first difference is what to read.
void ExpectSameTrace(const std::vector<std::string>& live, const std::vector<std::string>& replayed) {
  for (size_t i = 0; i < std::min(live.size(), replayed.size()); ++i)
    if (live[i] != replayed[i]) {
      ADD_FAILURE() << "line " << i << " differs:\n  live:   " << live[i] << "\n  replay: " << replayed[i];
      return;
    }
  EXPECT_EQ(live.size(), replayed.size());
}

class Session : public ::testing::Test {
 protected:
  // Saves, reads back, replays on a fresh game; returns the replay's trace.
  std::vector<std::string> Replay(const Recording& recorded) {
    const std::string path = dir / "run.rec";
    std::string error;
    EXPECT_TRUE(game::session::Save(recorded, path, &error)) << error;
    Recording loaded;
    EXPECT_TRUE(game::session::Load(path, loaded, &error)) << error;
    EXPECT_EQ(loaded.frames.size(), recorded.frames.size());
    return RunGame(loaded.seed, &loaded, [&](eng::Engine& engine, game::content::Runtime& rt) {
      game::session::Player player(engine, loaded, &rt.ui());
      while (!player.done()) player.Step();
    });
  }

  TempDir dir;
};

TEST_F(Session, BotRunsReplayToTheSameTrace) {
  const struct {
    uint64_t seed;
    int from, to;
    game::bot::Skill skill;
  } runs[] = {
      // A run that starts later: the bot's level jump is part of the session.
      {9, 4, 5, game::bot::Skill::Perfect},
      // The bot's own ray casts meet monster bones teleported since the last
      // step; the replay makes no such queries, so a query must leave the
      // physics as it found it (this one once ended level 3 a frame apart).
      {4, 2, 3, game::bot::Skill::Average},
      // Nor may it apply changes still pending for the step: applied early,
      // they can reorder Bullet's objects (this run's fifth level once played
      // differently on replay).
      {23, 16, 20, game::bot::Skill::Average},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE("seed " + std::to_string(run.seed) + ", levels " + std::to_string(run.from) + "-" +
                 std::to_string(run.to));
    Recording recorded;
    const std::vector<std::string> live =
        RunGame(run.seed, nullptr, [&](eng::Engine& engine, game::content::Runtime& rt) {
          game::session::Recorder recorder(engine, &rt.ui());
          recorder.recording().seed = run.seed;
          game::bot::BotOptions o;
          o.levelFrom = run.from;
          o.levelTo = run.to;
          o.seed = run.seed;
          o.skill = run.skill;
          o.print = [](const std::string&) {};
          game::bot::PlayLevels(engine, rt, o, [&] {
            recorder.AfterBotTick();
            return true;
          });
          recorded = recorder.recording();
        });
    ASSERT_GT(live.size(), 20u);
    ExpectSameTrace(live, Replay(recorded));
  }
}

TEST_F(Session, PointerInputReplaysToTheSameTrace) {
  Recording recorded;
  const std::vector<std::string> live = RunGame(7, nullptr, [&](eng::Engine& engine, game::content::Runtime& rt) {
    // A window's size, not the headless one the replay starts with: the
    // taps land on the lobby's button only in the UI laid out as recorded.
    rt.ui().SetScreenSize({720.f, 1280.f});
    game::session::Recorder recorder(engine, &rt.ui());
    recorder.recording().seed = 7;
    engine.RunFrames(30);
    // Play from the lobby, as a finger does.
    game::GameManager* gm = game::GameManager::Instance();
    eng::ui::Button* play = gm->GetUiController()->UiMainLobby->btnHide.get();
    ASSERT_NE(play, nullptr);
    rt.ui().Layout();
    const glm::vec2 at = play->rectTransform()->ScreenBounds().center();
    eng::Input::InjectPointerDown(at);
    eng::Input::InjectPointerUp(at);
    engine.RunFrames(90);
    // Raise the scope, drag the aim about and fire, a few times over.
    const glm::vec2 screen = rt.ui().screenSize();
    for (int shot = 0; shot < 4; ++shot) {
      glm::vec2 p = screen * glm::vec2(0.5f, 0.4f);
      eng::Input::InjectPointerDown(p);
      engine.RunFrames(20);
      for (int i = 0; i < 15; ++i) {
        p += glm::vec2(shot % 2 ? -6.f : 6.f, 3.f);
        eng::Input::InjectPointerMove(p);
        engine.Frame();
      }
      eng::Input::InjectPointerUp(p);
      engine.RunFrames(80);
    }
    recorded = recorder.recording();
  });
  int shots = 0;
  for (const std::string& l : live) shots += l.find("\"ev\":\"shot\"") != std::string::npos;
  EXPECT_GE(shots, 1) << "the injected input fires";
  ExpectSameTrace(live, Replay(recorded));
}

TEST_F(Session, FileKeepsEveryRecordAndReadsTheOlderFormat) {
  using game::session::AppChange;
  Recording r;
  r.build = "b1";
  r.platform = "linux-arm64";
  r.seed = 12345678901234ull;
  r.startLevel = 7;
  r.openScreen = "shop";
  r.settingsText = "{\"ads\": {\"seed\": 3}}\n";
  r.prefs = {{"HighScore", eng::PreferenceStore::ValueType::Int, 3},
             {"Volume", eng::PreferenceStore::ValueType::Float, 0.1},
             {"Name", eng::PreferenceStore::ValueType::String, std::string("a \"b\"\n")}};
  r.frames.resize(2);
  game::session::Frame& f = r.frames[0];
  f.dt = 0.0173f;
  f.hasScreen = true;
  f.screen = {{1080.f, 1920.f}, {720, 1280}};
  f.app = {{AppChange::Kind::Focus, false}, {AppChange::Kind::Background, true}, {AppChange::Kind::Window, false}};
  f.keys = {{27, true}};
  eng::PointerEvent p;
  p.phase = eng::PointerPhase::Up;
  p.pointerId = 1;
  p.button = 1;
  p.position = {100.25f, 0.1f};
  f.pointers = {p};
  r.frames[1].dt = 0.1f;
  r.frames[1].jump = true;
  r.frames[1].jumpLevel = 5;
  r.frames[1].jumpType = 2;
  std::string error;
  ASSERT_TRUE(game::session::Save(r, dir / "all.rec", &error)) << error;
  Recording back;
  ASSERT_TRUE(game::session::Load(dir / "all.rec", back, &error)) << error;
  EXPECT_EQ(back.build, r.build);
  EXPECT_EQ(back.platform, r.platform);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.startLevel, r.startLevel);
  EXPECT_EQ(back.openScreen, r.openScreen);
  EXPECT_EQ(back.settingsText, r.settingsText);
  ASSERT_EQ(back.prefs.size(), 3u);
  EXPECT_EQ(back.prefs[1].value, r.prefs[1].value) << "a float keeps every bit";
  EXPECT_EQ(back.prefs[2].value, r.prefs[2].value);
  ASSERT_EQ(back.frames.size(), 2u);
  const game::session::Frame& g = back.frames[0];
  EXPECT_EQ(g.dt, f.dt);
  EXPECT_TRUE(g.hasScreen);
  EXPECT_EQ(g.screen, f.screen);
  EXPECT_EQ(g.app, f.app);
  ASSERT_EQ(g.pointers.size(), 1u);
  EXPECT_EQ(g.pointers[0].position, p.position);
  EXPECT_EQ(g.pointers[0].phase, p.phase);
  EXPECT_EQ(g.pointers[0].button, 1);
  ASSERT_EQ(g.keys.size(), 1u);
  EXPECT_FALSE(back.frames[1].hasScreen);
  EXPECT_TRUE(back.frames[1].jump);
  EXPECT_EQ(back.frames[1].jumpLevel, 5);

  // A file of the first format: no platform, "a 1" for the focus lost.
  std::string old = "shooter-session 1\nbuild b\nseed 4\nstart-level -1\nsettings \"{}\"\nframes\nf 0x1p-6\na 1\n";
  old += "end 1 " + game::session::Digest(old) + "\n";
  dir.Write("old.rec", old);
  ASSERT_TRUE(game::session::Load(dir / "old.rec", back, &error)) << error;
  EXPECT_EQ(back.platform, "");
  ASSERT_EQ(back.frames.size(), 1u);
  EXPECT_EQ(back.frames[0].app, (std::vector<AppChange>{{AppChange::Kind::Focus, false}}));
}

TEST_F(Session, ReplayElsewhereWarnsOnceNamingWhatDiffers) {
  Recording here;
  here.build = game::session::BuildIdentity();
  here.platform = game::session::PlatformIdentity();
  here.dataDigest = game::session::DataDigest(SHOOTER_SOURCE_DIR "/assets");
  EXPECT_EQ(game::session::ReplayWarning(here, SHOOTER_SOURCE_DIR "/assets"), "");
  Recording otherPlatform = here, otherBuild = here, old = here, both = here;
  otherPlatform.platform = "android-arm64";
  otherBuild.build = "0123456789abcdef";
  old.platform = "";
  both.build = both.platform = "x";
  const struct {
    const Recording* r;
    std::vector<std::string> says, saysNot;
  } cases[] = {
      {&otherPlatform, {"on android-arm64 (this is " + here.platform + ")"}, {"another build"}},
      {&otherBuild, {"another build"}, {" on "}},
      {&old, {"an unnamed platform"}, {"another build"}},
      {&both, {"another build", "on x"}, {}},
  };
  for (const auto& c : cases) {
    const std::string w = game::session::ReplayWarning(*c.r, SHOOTER_SOURCE_DIR "/assets");
    EXPECT_EQ(w.find('\n'), std::string::npos) << w;
    for (const std::string& s : c.says) EXPECT_NE(w.find(s), std::string::npos) << w;
    for (const std::string& s : c.saysNot) EXPECT_EQ(w.find(s), std::string::npos) << w;
  }
}

TEST_F(Session, BadFilesAreRefusedWithTheirFault) {
  Recording r;
  r.build = "b";
  r.settingsText = "{}";
  r.frames.resize(3);
  for (game::session::Frame& f : r.frames) f.dt = 1.f / 60.f;
  const std::string good = dir / "good.rec";
  std::string error;
  ASSERT_TRUE(game::session::Save(r, good, &error)) << error;
  std::ifstream in(good, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // A body under a valid checksum, so the line itself is what is refused.
  auto sealed = [&](const std::string& extra, long long frames = 3) {
    std::string t = text.substr(0, text.rfind("end ")) + extra;
    return t + "end " + std::to_string(frames) + " " + game::session::Digest(t) + "\n";
  };
  // A header line changed, the checksum made good again.
  auto resealed = [&](const std::string& from, const std::string& to) {
    const std::string t = replace(from, to);
    const std::string body = t.substr(0, t.rfind("end "));
    return body + "end 3 " + game::session::Digest(body) + "\n";
  };
  auto withPref = [&](const std::string& row) { return resealed("frames\n", "pref " + row + "\nframes\n"); };
  const struct {
    const char* name;
    std::string content;
    const char* fault;
  } cases[] = {
      {"cut short", text.substr(0, text.size() / 2), "truncated"},
      {"end line gone", text.substr(0, text.rfind("end ")), "truncated"},
      {"a byte changed", replace("seed 1", "seed 2"), "checksum"},
      {"newer format", replace("shooter-session 2", "shooter-session 9"), "unknown format version 9"},
      {"older than any", replace("shooter-session 2", "shooter-session 0"), "unknown format version 0"},
      {"header without its line end", "shooter-session 2", "truncated or corrupt header"},
      {"not a recording", "hello\n", "not a session recording"},
      {"empty", "", "not a session recording"},
      {"pointer off the numbers", sealed("p 0 0 0 0 nan 1\n"), "bad pointer event"},
      {"screen of no size", sealed("s 0x1p+0 -1 720 1280\n"), "bad screen size"},
      {"app event unknown", sealed("a sleep 1\n"), "bad app event 'sleep'"},
      {"settings not a text", resealed("settings \"{}\"", "settings [1]"),
       "bad settings text (the document: expected a string, found an array)"},
      {"preference of no known type", withPref(R"(["k", 7, 1])"),
       "bad preference ([1]: expected an integer from 0 to 2"},
      // It used to wrap to 0 and load as an int preference.
      {"preference int past an int", withPref(R"(["k", 0, 4294967296])"), "bad preference ([2]: expected an integer"},
      {"preference double not in hex", withPref(R"(["k", 1, "x"])"), "[2]: expected a number in hexadecimal"},
      {"preference row too long", withPref(R"(["k", 2, "v", 1])"), "bad preference (the document: expected at most 3"},
      {"preference nested deep", withPref(std::string(100, '[') + std::string(100, ']')), "nested deeper than 64"},
      // Empty frames are small on disk, not in memory: their count is capped too.
      {"more frames than any run", sealed("", game::session::kMaxFrames + 1), "too long"},
      {"more frames than its end line", sealed("f 0\nf 0\n"), "more frames than the end line"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "bad.rec";
    std::ofstream(path, std::ios::binary) << c.content;
    Recording out;
    EXPECT_FALSE(game::session::Load(path, out, &error)) << c.name;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": one line";
  }
  Recording out;
  EXPECT_TRUE(game::session::Load(good, out, &error)) << error;
  EXPECT_EQ(out.frames.size(), 3u);
}

// What a path names and how large it is are looked at before it is read: a
// pipe would block the read, a huge file would be read whole into memory.
TEST_F(Session, FilesThatAreNoRecordingAreRefusedBeforeTheyAreRead) {
  const std::string fifo = dir / "pipe.rec", huge = dir / "huge.rec";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  dir.Write("huge.rec", "shooter-session 2\n");
  std::filesystem::resize_file(huge, game::session::kMaxFileBytes + 1);  // sparse: no disk used
  const struct {
    std::string path;
    const char* fault;
  } cases[] = {
      {dir.path.string(), "not a regular file"},
      {fifo, "not a regular file"},
      {huge, "too large"},
      {dir / "absent.rec", "cannot read the file"},
  };
  for (const auto& c : cases) {
    Recording out;
    std::string error;
    EXPECT_FALSE(game::session::Load(c.path, out, &error)) << c.path;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.path << ": " << error;
  }
}

}  // namespace
