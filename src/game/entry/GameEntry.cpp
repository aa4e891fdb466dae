/*
 * Takes one run of the game from options to finish for a host program. Start first lets
 * OpenSession adjust the options (a replay replaces seed, start and folders), then boots the
 * services, builds the runtime and loads the main scene. A run has a recorder or a replay player,
 * not both. Afterwards the host calls AfterFrame per frame, or ReplayStep, which includes it, and
 * Finish to save a recording.
 */
#include "game/entry/GameEntry.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/data/UserDataPath.h"
#include "engine/ui/UiSystem.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/core/TraceWriter.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/services/ads/LoadingStartManager.h"
#include "game/session/Session.h"
#include "game/ui/ScreenOpener.h"
#include "game/ui/UiController.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiMainLobby.h"

namespace game {

// Does no work that can fail; that is left to Start. The options are copied because OpenSession
// rewrites some of them.
GameEntry::GameEntry(eng::Engine& engine, const EntryOptions& options) : engine_(engine), options_(options) {}

GameEntry::~GameEntry() = default;

// The path is set only once mkdtemp has made the folder, so nothing else is deleted. Errors go
// into `ec` and are dropped, since an exception leaving a destructor would end the program.
GameEntry::OwnFolder::~OwnFolder() {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

bool GameEntry::OpenSession(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Opened before start-up so that events from booting are traced too. The sink holds a plain
  // pointer to the writer, which must therefore outlive it.
  if (!options_.traceFile.empty()) {
    traceWriter_ = std::make_unique<trace::TraceWriter>();
    std::string why;
    if (!traceWriter_->Open(options_.traceFile, &why)) return fail("cannot write the trace: " + why);
    traceSink_ = std::make_unique<trace::ScopedSink>(traceWriter_.get());
  }
  if (!options_.recordFile.empty() || !options_.replayFile.empty()) {
    // Sessions start without the cover: its timed ad would not replay frame for frame.
    options_.startupCover = false;
  }
  if (options_.replayFile.empty()) return true;
  replay_ = std::make_unique<session::Recording>();
  std::string why;
  if (!session::Load(options_.replayFile, *replay_, &why))
    return fail("cannot replay " + options_.replayFile + ": " + why);
  // mkdtemp replaces the six X in place, which is why it gets the writable buffer; `dir` then
  // holds the real name.
  std::string dir = (std::filesystem::temp_directory_path() / "shooter-replay-XXXXXX").string();
  if (!mkdtemp(dir.data())) return fail("cannot replay: no temporary folder");
  // From here the folder is removed with its owner, even when a later check fails.
  replayDir_.path = dir;
  // The run as recorded: its seed, its start, its settings.
  options_.seed = replay_->seed;
  options_.startLevel = replay_->startLevel;
  options_.openScreen = replay_->openScreen;
  // A recording that opens no screen counts as known. The check comes before booting, so an
  // unusable replay stops early.
  bool known = options_.openScreen.empty();
  for (const EntryScreen& s : OpenableScreens()) known = known || s.name == options_.openScreen;
  if (!known)
    return fail("cannot replay " + options_.replayFile + ": it opens a screen this build does not have ('" +
                options_.openScreen + "')");
  // Points the run at its own data folder and the recorded settings instead of those the options
  // named.
  options_.dataDir = dir + "/data";
  options_.settingsFile = dir + "/settings.json";
  std::ofstream settings(options_.settingsFile, std::ios::binary);
  settings << replay_->settingsText;
  // Flushing here brings a write error to light, which the stream's destructor would swallow. It
  // also catches a file that never opened, as the stream is then already in a failed state.
  if (!settings.flush()) return fail("cannot replay: the settings could not be written to " + dir);
  return true;
}

// The order matters: the seed is read after OpenSession may have replaced it, and preferences are
// restored or captured before the scene loads. On false, `error` (if given) tells why.
bool GameEntry::Start(std::string* error) {
  if (!OpenSession(error)) return false;
  eng::Random::InitState(options_.seed);
  content::BootConfig boot;
  boot.dataDir = options_.dataDir;
  boot.settingsFile = options_.settingsFile;
  boot.platform = options_.platform;
  boot.startupCover = options_.startupCover && options_.openScreen.empty();
  boot_ = std::make_unique<content::BootResult>(content::Boot(engine_, boot));
  if (!boot_->ok) {
    if (error) *error = "start-up error: " + boot_->error;
    return false;
  }
  content::RuntimeOptions rt;
  // The three caches sit under the resolved data folder, so they follow dataDir when a replay
  // redirects it.
  const std::string data = eng::ResolveUserDataPath(options_.dataDir, content::kDataFolderName);
  rt.navCacheDir = data + "/navcache";
  rt.clipCacheDir = data + "/cache/sounds";
  rt.spriteCacheDir = data + "/cache/pictures";
  rt.audioDevice = options_.audioDevice;
  rt.drawUi = options_.drawUi;
  runtime_ = std::make_unique<content::Runtime>(engine_, rt);
  // Registered before the main scene is loaded below, or its first load would be missed. Levels
  // count from 1, so 0 or less means no start level was asked for.
  if (options_.startLevel >= 1) {
    // The live level record starts there; nothing is stored until play moves on.
    engine_.sceneLoaded().Add([level = options_.startLevel](eng::Scene* s) {
      // Scene 0 is the main scene; loads of other scenes must not reset the level.
      if (s->buildIndex() != 0) return;
      if (auto* pdm = GameManager::Instance() ? GameManager::Instance()->GetPlayerDataManager() : nullptr)
        pdm->GetDataLevel().level = level;
    });
  }
  eng::PreferenceStore* store = boot_->store.get();
  const std::string assetsDir = content::DefaultAssetsDir();
  if (replay_) {
    // The preferences as the recorded run found them, before the scene reads any.
    if (store) session::RestorePrefs(*replay_, *store);
    // A warning does not stop the replay; it is only kept.
    warning_ = session::ReplayWarning(*replay_, assetsDir);
    if (!warning_.empty()) warning_ = options_.replayFile + " was " + warning_;
    player_ = std::make_unique<session::Player>(engine_, *replay_, &runtime_->ui());
  } else if (!options_.recordFile.empty()) {
    // Reached only without a replay, so a replay file wins if both are given. Everything that
    // shapes the run is noted before the first frame.
    recorder_ = std::make_unique<session::Recorder>(engine_, &runtime_->ui());
    session::Recording& r = recorder_->recording();
    r.build = session::BuildIdentity();
    r.platform = session::PlatformIdentity();
    r.seed = options_.seed;
    // Every "no start level" value is stored as -1, so 0 and -3 record alike.
    r.startLevel = options_.startLevel >= 1 ? options_.startLevel : -1;
    r.openScreen = options_.openScreen;
    // As bounded as the settings reader itself; unreadable records as empty.
    if (!eng::ReadFileLimited(options_.settingsFile.empty() ? assetsDir + "/settings.json" : options_.settingsFile,
                              1u << 20, r.settingsText))
      r.settingsText.clear();
    r.settingsDigest = session::Digest(r.settingsText);
    r.dataDigest = session::DataDigest(assetsDir);
    if (store) r.prefs = store->Entries();
  }
  // Runs after the preferences were restored or captured and before the scene can read them.
  // `store` may be null.
  if (options_.beforeScene) options_.beforeScene(store);
  if (!engine_.LoadSceneImmediate(0)) {
    if (error) *error = "the main scene could not be built";
    return false;
  }
  // Checked this late because LevelCount needs the GameManager. With 30 levels, a recording that
  // starts at 31 is refused, while -1 passes.
  if (replay_ && replay_->startLevel > LevelCount()) {
    if (error)
      *error = "cannot replay " + options_.replayFile + ": it starts at level " + std::to_string(replay_->startLevel) +
               ", past the last level (" + std::to_string(LevelCount()) + ")";
    return false;
  }
  return true;
}

// Valid only after Start has built the runtime; the same holds for ui().
eng::InputSystem& GameEntry::input() { return runtime_->input(); }

eng::ui::UiSystem& GameEntry::ui() { return runtime_->ui(); }

// Without a recorder there is nothing to save, which counts as success.
bool GameEntry::Finish(std::string* error) {
  if (!recorder_) return true;
  std::string why;
  if (session::Save(recorder_->recording(), options_.recordFile, &why)) return true;
  if (error) *error = "cannot save the recording: " + why;
  return false;
}

// True when nothing is being replayed, so a loop waiting on it ends at once.
bool GameEntry::ReplayDone() const { return !player_ || player_->done(); }

// Calls AfterFrame itself, so a host must not call it again for the same frame.
void GameEntry::ReplayStep() {
  if (!player_) return;
  player_->Step();
  AfterFrame();
}

// Gives the camera size of the first frame that carries a screen; {0, 0} means no size is known.
glm::ivec2 GameEntry::ReplayScreenSize() const {
  if (!replay_) return {0, 0};
  for (const session::Frame& f : replay_->frames)
    if (f.hasScreen) return f.screen.camera;
  return {0, 0};
}

// Recorded before the engine reacts, so the change is noted ahead of anything it sets off.
void GameEntry::ApplyAppChange(eng::AppChange change) {
  if (recorder_) recorder_->AppChanged(change);
  engine_.lifecycle().Apply(change);
}

std::vector<EntryScreen> GameEntry::OpenableScreens() {
  std::vector<EntryScreen> names;
  // The game:: qualifier is needed: the member of the same name hides the free function, and the
  // bare name would call this one again.
  for (const OpenableScreen& s : game::OpenableScreens()) names.push_back({s.name, s.summary});
  return names;
}

float GameEntry::WidestViewAspect() { return ui::kWidestViewAspect; }

void GameEntry::AfterFrame() {
  GameManager* gm = GameManager::Instance();
  // A current level manager is required as well as the lobby state, so nothing opens or starts
  // before a level exists.
  const bool lobbyUp = gm && gm->CurrentLevelManager() && gm->IsLobbyState;
  if (!screenOpened_ && !options_.openScreen.empty() && lobbyUp) {
    if (UiController* ui = gm->GetUiController()) OpenScreen(options_.openScreen, *ui);
    // Set after one attempt, so returning to the lobby later does not open the screen again.
    screenOpened_ = true;
  }
  if (playStarted_ || options_.startLevel < 1) return;
  if (lobbyUp) {
    // As the lobby's play button does (it also closes the lobby).
    if (UiController* ui = gm->GetUiController(); ui && ui->UiMainLobby)
      ui->UiMainLobby->OnClickBtnPlay();
    else
      gm->StartCurrentLevel();
    // Set only once the lobby was up. Until then each frame tries again; afterwards later visits
    // to the lobby wait for the player.
    playStarted_ = true;
  }
}

// Tells whether the cover is switched on, while CoverShowing asks whether it covers right now. No
// cover object means false for both.
bool GameEntry::StartsWithCover() const {
  auto* cover = engine_.FindObjectOfType<LoadingStartManager>();
  return cover && cover->showCover;
}

bool GameEntry::CoverShowing() const {
  auto* cover = engine_.FindObjectOfType<LoadingStartManager>();
  return cover && cover->Covering();
}

bool GameEntry::LobbyTakesTap(eng::ui::UiSystem& ui) const {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->IsLobbyState || !gm->CurrentLevelManager() || gm->IsLevelLoading()) return false;
  UiController* uc = gm->GetUiController();
  eng::ui::Button* play = uc && uc->UiMainLobby && uc->UiMainLobby->IsShow() ? uc->UiMainLobby->BtnPlay() : nullptr;
  if (!play || !play->gameObject()->activeInHierarchy()) return false;
  // Layout must be current before the button's bounds are read, or the test point could miss it.
  ui.Layout();
  eng::ui::RectTransform* rt = play->rectTransform();
  if (!rt || !rt->laidOut()) return false;
  // A tap on play would reach the button, not a cover or an ad.
  eng::GameObject* hit = ui.Raycast(rt->ScreenBounds().center());
  // The hit may be a child of the button, such as its label, so the parents are searched up to the
  // root.
  for (eng::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == play->gameObject()) return true;
  return false;
}

// When recording, the caller's hook is wrapped so that each tick is recorded before the hook
// answers. A missing hook answers true.
int GameEntry::Autoplay(const AutoplayOptions& options, const AutoplayFrameHook& hook) {
  if (!recorder_) return bot::RunAutoplay(engine_, *runtime_, options, hook);
  return bot::RunAutoplay(engine_, *runtime_, options, [&] {
    recorder_->AfterBotTick();
    return !hook || hook();
  });
}

// Scenes before levelStartIndex are not levels: 32 scenes with a start index of 2 make 30 levels.
// Without a GameManager the count is 0.
int GameEntry::LevelCount() const {
  const GameManager* gm = GameManager::Instance();
  return gm ? engine_.sceneCountInBuildSettings() - gm->levelStartIndex : 0;
}

}  // namespace game
