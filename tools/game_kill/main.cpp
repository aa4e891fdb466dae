// Kill safety of the running game, two ways.
//
// Autoplay (--game): starts the game's autoplay on a data folder, kills it
// (SIGKILL) at a random moment, then checks what a restart would find: the
// store opens without being moved aside as corrupt, its integrity check
// passes, and neither the furthest level reached nor the shown level has gone
// back. The next run continues from the stored level; once a run has won
// level 30 the next starts over on a new folder.
//
// Player actions (--actions): the game runs in a child of this tool and
// makes one action that moves coins, items or levels (an upgrade bought, a
// pile claimed, a gift or a reward paid, a level's grant); the child dies at
// a random write or sync of the store after the tap (a write cut in half or
// not made). A restart must find the action's keys all as before it or all
// as after it: coins plus what they bought are conserved, nothing is paid
// twice, or the action did not happen.
//
//   game_kill --game PATH/shooter [--kills 1000] [--seed 1] [--dir DIR]
//             [--min-ms 30] [--max-ms 3000] [--emulator WORD]...
//   game_kill --actions [--kills 1000] [--seed 1] [--dir DIR]
//
// --emulator words go before the game's path, in order: a cross-built game
// starts through its emulator (qemu) without relying on binfmt_misc.
//
// Prints one line per fault and a summary; exit 0 when no kill lost anything.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CrashVfs.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/data/JsonUtility.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/UserDataPath.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/ui/DestroyGunRewardPopup.h"
#include "game/ui/PopupRewardEndGame.h"
#include "game/ui/UiController.h"
#include "game/ui/rewards/OfflineRewardPopup.h"
#include "game/ui/rewards/OnlineRewardPopup.h"

namespace fs = std::filesystem;

namespace {

// The child's exit code when exec fails (the shell's "command not found").
constexpr int kNotStarted = 127;

struct Stored {
  bool ok = false;
  std::string fault;
  int maxLevel = 1;
  int displayLevel = 1;
};

// Opens the store as the game's next start would and reads the progress.
Stored Check(const std::string& dataDir) {
  Stored s;
  if (!fs::exists(eng::PrefsPath(dataDir))) {
    s.ok = true;  // killed before the store was made
    return s;
  }
  eng::StoreStatus status;
  auto store = eng::PreferenceStore::Open(eng::PrefsPath(dataDir), &status);
  if (status.failed() || status.Has(eng::StoreStatus::kRecovered) || store->memoryOnly()) {
    s.fault = "store did not open cleanly: " + status.detail;
    return s;
  }
  std::string report;
  if (!store->CheckIntegrity(&report)) {
    s.fault = "integrity check failed: " + report;
    return s;
  }
  s.maxLevel = store->GetInt("DataMaxLevelReached", 1);
  game::DataLevel record;
  const std::string text = store->GetString("DataLevel");
  if (!text.empty() && !eng::JsonUtility::FromJsonOverwrite(text, record)) {
    s.fault = "the level record does not read: " + text;
    return s;
  }
  s.displayLevel = record.displayLevel;
  s.ok = true;
  return s;
}

// ---------------------------------------------------------------- player actions

// One player action that moves coins, items or levels, played in a child
// process on the real game: `setup` runs first (its writes are not watched),
// then the kill is armed and `act` runs as the tap or the reward callback
// would, then `frames` frames play out. `keys` must be stored together: a
// restart finds all of them as before the action or all as after it.
struct Action {
  const char* name;
  std::vector<std::string> keys;
  std::vector<std::pair<std::string, int>> stored;  // int values put in the store before the game starts
  std::function<void(game::GameManager&, game::UiController&)> setup;
  std::function<void(game::GameManager&, game::UiController&)> act;
  int frames = 30;
};

std::vector<Action> Actions() {
  using game::GameManager;
  using game::UiController;
  auto none = [](GameManager&, UiController&) {};
  return {
      {"damage upgrade",
       {"GOLD", "DAMAGE_UP_COIN", "DAMAGE_UP_LEVEL"},
       {{"GOLD", 1000}, {"DAMAGE_UP_COIN", 150}, {"DAMAGE_UP_LEVEL", 2}},
       none,
       [](GameManager&, UiController& ui) { ui.UiMainLobby->OnClickBtnDamageUp(); }},
      {"profit upgrade",
       {"GOLD", "GOLD_OFFLINE", "PROFIT_REWARD_COIN", "PROFIT_REWARD_LEVEL"},
       {{"GOLD", 1000}, {"PROFIT_REWARD_COIN", 150}, {"PROFIT_REWARD_LEVEL", 2}, {"GOLD_OFFLINE", 150}},
       none,
       [](GameManager&, UiController& ui) { ui.UiMainLobby->OnClickBtnProfitUp(); }},
      {"online pile claimed in the lobby",
       {"GOLD", "ONLINE_REWARD_COIN", "FILL_VALUE", "LOOP_FILL", "ONLINE_REWARD_COUNT"},
       {{"GOLD", 1000},
        {"ONLINE_REWARD_COIN", 100},
        {"GOLD_ONLINE", 500},
        {"ONLINE_REWARD_COUNT", 1},
        {"LOOP_FILL", 8}},
       none,
       [](GameManager&, UiController& ui) { ui.UiMainLobby->OnClickOnlineReward(); }},
      {"online pile paid by its pop-up",
       {"GOLD", "ONLINE_REWARD_COIN", "FILL_VALUE", "LOOP_FILL"},
       {{"GOLD", 1000}, {"ONLINE_REWARD_COIN", 400}, {"GOLD_ONLINE", 500}, {"LOOP_FILL", 2}},
       [](GameManager&, UiController& ui) { ui.UiMainLobby->OnClickOnlineReward(); },
       [](GameManager&, UiController& ui) { ui.OnlineRewardPopup->receiveBtn->onClick.Invoke(); }},
      {"offline gift paid",
       {"GOLD", "TimeLoginOpenGift"},
       {{"GOLD", 1000}, {"GOLD_OFFLINE", 250}},
       none,
       [](GameManager&, UiController& ui) { ui.OfflineRewardPopup->receiveBtn->onClick.Invoke(); }},
      {"end-of-level grant",
       {"OFFSET_GOLD", "DataLevel", "DataMaxLevelReached", "ProcessReceiveEndGame"},
       {{"OFFSET_GOLD", 100}, {"ProcessReceiveEndGame", 2}},
       [](GameManager& gm, UiController&) { gm.StartCurrentLevel(); },
       [](GameManager& gm, UiController&) { gm.CurrentLevelManager()->EndGame(game::LevelResult::Win); },
       60},
      {"end-of-level reward pop-up paid by video",
       {"HAS_REWARDWEAPON3", "DataEquipSkinWEAPON", "ProcessReceiveEndGame", "CurrentRewardEndGame"},
       {{"ProcessReceiveEndGame", 4}, {"CurrentRewardEndGame", 1}},
       [](GameManager&, UiController& ui) {
         ui.OpenPopupReward({game::TypeEquipment::WEAPON, 3, 6}, game::TypeDialogReward::END_GAME);
       },
       [](GameManager&, UiController& ui) { ui.PopupRewardEndGame->OnRewardedVideo(1); }},
      {"special weapon granted",
       {"GUN_TYPE_CURRENT", "DESTROY_BULLET_AMOUNT", "DESTROY_BUTTON_SHOW"},
       {},
       [](GameManager&, UiController& ui) {
         ui.OpenDestroyGunReward();
         ui.DestroyGunRewardPopup->Init();  // the weapon on offer
         game::PlayerDataManager::SetCurrentGun(game::GunTypeName::Normal);
         game::PlayerDataManager::SetDestroyBulletAmount(0);
         game::PlayerDataManager::SetHasDestroyButtonShow(false);
       },
       [](GameManager&, UiController& ui) { ui.DestroyGunRewardPopup->OnReward(); }},
  };
}

// What `keys` hold in the store at `dataDir`, one text per key ("-" absent).
std::vector<std::string> Values(const std::string& dataDir, const std::vector<std::string>& keys, std::string* fault) {
  eng::StoreStatus status;
  auto store = eng::PreferenceStore::Open(eng::PrefsPath(dataDir), &status);
  if (status.failed() || status.Has(eng::StoreStatus::kRecovered) || store->memoryOnly()) {
    *fault = "store did not open cleanly: " + status.detail;
    return {};
  }
  if (std::string report; !store->CheckIntegrity(&report)) {
    *fault = "integrity check failed: " + report;
    return {};
  }
  std::map<std::string, std::string> all;
  for (const auto& e : store->Entries()) {
    std::string v;
    if (const int* i = std::get_if<int>(&e.value))
      v = std::to_string(*i);
    else if (const double* d = std::get_if<double>(&e.value))
      v = std::to_string(*d);
    else
      v = std::get<std::string>(e.value);
    all[e.key] = v;
  }
  std::vector<std::string> out;
  for (const std::string& k : keys) out.push_back(all.count(k) ? all[k] : "-");
  return out;
}

// The child: boots the game on `dataDir` with a clock that stands still,
// sets the action up, arms the kill at step `killAt` (0: none) and acts.
// Reports through `fd` the number of file steps the action took. Never returns.
[[noreturn]] void RunAction(const Action& a, const std::string& dataDir, long killAt, bool torn, int fd) {
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  dup2(null, 2);
  alarm(120);  // a stuck child is a fault, not a hang of the tool
  crashvfs::Install();
  {
    auto store = eng::PreferenceStore::Open(eng::PrefsPath(dataDir));
    for (const auto& [k, v] : a.stored) store->SetInt(k, v);
    // An hour since the offline gift was last paid: it is due at this start.
    store->SetString("TimeLoginOpenGift", "2031-05-04 11:00:00");
  }
  eng::ManualClock clock{eng::WallClock::Parse("2031-05-04 12:00:00").value()};
  eng::WallClock::Install(&clock);
  eng::Random::InitState(7);
  auto engine = std::make_unique<eng::Engine>();
  game::content::BootConfig cfg;
  cfg.dataDir = dataDir;
  cfg.startupCover = false;
  game::content::BootResult boot = game::content::Boot(*engine, cfg);
  if (!boot.ok) _exit(3);
  game::content::RuntimeOptions rt;
  rt.navCacheDir = dataDir + "/navcache";
  rt.audioDevice = false;
  rt.drawUi = false;
  auto runtime = std::make_unique<game::content::Runtime>(*engine, rt);
  if (!engine->LoadSceneImmediate(0)) _exit(3);
  game::GameManager* gm = nullptr;
  for (int i = 0; i < 600; ++i) {
    engine->Frame();
    gm = game::GameManager::Instance();
    if (gm && gm->CurrentLevelManager() && gm->IsLobbyState) break;
    gm = nullptr;
  }
  if (!gm || !gm->GetUiController()) _exit(4);
  engine->RunFrames(10);
  a.setup(*gm, *gm->GetUiController());
  engine->RunFrames(2);
  crashvfs::Arm(killAt, torn);
  a.act(*gm, *gm->GetUiController());
  engine->RunFrames(a.frames);
  const std::string report = std::to_string(crashvfs::Steps()) + "\n";
  if (write(fd, report.data(), report.size()) < 0) _exit(5);
  _exit(0);
}

struct ChildResult {
  bool killed = false;
  bool ok = false;
  long writes = -1;
  std::string fault;
};

ChildResult RunChild(const Action& a, const std::string& dataDir, long killAt, bool torn) {
  int fds[2];
  ChildResult r;
  if (pipe(fds) != 0) return r.fault = "no pipe", r;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    RunAction(a, dataDir, killAt, torn, fds[1]);
  }
  close(fds[1]);
  std::string text;
  char buf[64];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  r.ok = r.killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (!r.ok) r.fault = "the game ended with status " + std::to_string(status);
  if (!text.empty()) r.writes = std::atol(text.c_str());
  return r;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

// Kills each action at random writes of it, `kills` in all, round robin.
int KillActions(int kills, unsigned long long seed, const std::string& dir) {
  std::mt19937_64 rng(seed);
  const std::vector<Action> actions = Actions();
  struct Tally {
    std::vector<std::string> before, after;
    long writes = 0;
    int killed = 0, none = 0, whole = 0, faults = 0;
  };
  std::vector<Tally> tally(actions.size());
  int faults = 0;
  // A reference run of each: what before and after look like, and how many
  // file steps (writes and syncs) the action takes: where a kill can land.
  for (size_t i = 0; i < actions.size(); ++i) {
    const Action& a = actions[i];
    const std::string data = dir + "/reference-" + std::to_string(i);
    std::string fault;
    {
      // Before: the same start, killed at its first watched step.
      ChildResult r = RunChild(a, data + "-before", 1, false);
      tally[i].before = Values(data + "-before", a.keys, &fault);
      if (!r.ok || !fault.empty() || !r.killed) {
        std::printf("%s: the reference start failed: %s%s%s\n", a.name, r.fault.c_str(), fault.c_str(),
                    r.killed ? "" : "(no step to kill at)");
        return 1;
      }
    }
    ChildResult r = RunChild(a, data, 0, false);
    tally[i].after = Values(data, a.keys, &fault);
    tally[i].writes = r.writes;
    if (!r.ok || !fault.empty() || r.writes < 1 || tally[i].after == tally[i].before) {
      std::printf("%s: the reference run failed: %s%s (steps %ld)\n", a.name, r.fault.c_str(), fault.c_str(), r.writes);
      return 1;
    }
    std::printf("%s: %ld steps; before {%s} after {%s}\n", a.name, r.writes, Join(tally[i].before).c_str(),
                Join(tally[i].after).c_str());
  }
  for (int trial = 0; trial < kills; ++trial) {
    const size_t i = static_cast<size_t>(trial) % actions.size();
    const Action& a = actions[i];
    Tally& t = tally[i];
    const long at = std::uniform_int_distribution<long>(1, t.writes)(rng);
    const bool torn = rng() & 1;
    const std::string data = dir + "/trial";
    fs::remove_all(data);
    ChildResult r = RunChild(a, data, at, torn);
    std::string fault;
    const std::vector<std::string> now = Values(data, a.keys, &fault);
    if (!r.ok || !fault.empty()) {
      std::printf("trial %d (%s, step %ld%s): %s%s\n", trial, a.name, at, torn ? " torn" : "", r.fault.c_str(),
                  fault.c_str());
      ++t.faults;
      ++faults;
      continue;
    }
    t.killed += r.killed;
    if (now == t.before) {
      ++t.none;
    } else if (now == t.after) {
      ++t.whole;
    } else {
      std::printf("trial %d (%s, step %ld%s): torn: {%s}\n", trial, a.name, at, torn ? " torn" : "", Join(now).c_str());
      ++t.faults;
      ++faults;
    }
  }
  for (size_t i = 0; i < actions.size(); ++i)
    std::printf("%s: kills=%d not_done=%d done_whole=%d torn_or_faults=%d\n", actions[i].name, tally[i].killed,
                tally[i].none, tally[i].whole, tally[i].faults);
  std::printf("game_kill actions: trials=%d faults=%d\n", kills, faults);
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game, dir;
  std::vector<std::string> emulator;
  int kills = 1000, minMs = 30, maxMs = 3000;
  unsigned long long seed = 1;
  bool actions = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--actions") {
      actions = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "game_kill: %s needs a value\n", a.c_str());
      return 2;
    }
    const std::string v = argv[i + 1];
    if (a == "--game")
      game = v;
    else if (a == "--kills")
      kills = std::atoi(v.c_str());
    else if (a == "--seed")
      seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (a == "--dir")
      dir = v;
    else if (a == "--min-ms")
      minMs = std::atoi(v.c_str());
    else if (a == "--max-ms")
      maxMs = std::atoi(v.c_str());
    else if (a == "--emulator")
      emulator.push_back(v);
    else {
      std::fprintf(stderr, "game_kill: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if ((game.empty() && !actions) || maxMs < minMs) {
    std::fprintf(stderr,
                 "usage: game_kill --game PATH [--kills N] [--seed S] [--dir DIR] [--min-ms A] [--max-ms B] "
                 "[--emulator WORD]...\n"
                 "       game_kill --actions [--kills N] [--seed S] [--dir DIR]\n");
    return 2;
  }
  bool ownDir = dir.empty();
  if (ownDir) {
    char tmpl[] = "/tmp/game-kill-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    dir = tmpl;
  }
  if (actions) {
    const int rc = KillActions(kills, seed, dir);
    if (ownDir) fs::remove_all(dir);
    return rc;
  }
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> delay(minMs, maxMs);

  int device = 0, faults = 0, killed = 0, finished = 0, devices = 1;
  std::string data = dir + "/device-0";
  Stored last;
  bool wonAll = false;  // the last run played through level 30
  for (int trial = 0; trial < kills; ++trial) {
    if (wonAll) {
      wonAll = false;
      fs::remove_all(data);
      data = dir + "/device-" + std::to_string(++device);
      ++devices;
      last = Stored{};
    }
    const std::string levels = std::to_string(std::max(1, last.maxLevel)) + "-30";
    const std::string runSeed = std::to_string(seed * 100000 + static_cast<unsigned long long>(trial));
    const char* skill = trial % 2 ? "average" : "perfect";
    std::vector<std::string> words = emulator;
    for (const std::string& w : {game, std::string("--headless"), std::string("--autoplay"), std::string("--levels"),
                                 levels, std::string("--seed"), runSeed, std::string("--bot-skill"), std::string(skill),
                                 std::string("--data-dir"), data})
      words.push_back(w);
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execvp(args[0], args.data());
      _exit(kNotStarted);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay(rng));
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ++killed;
    } else {
      ++finished;
      wonAll = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (WIFEXITED(status) && WEXITSTATUS(status) == kNotStarted) {
        std::printf("trial %d: %s could not be started\n", trial, args[0]);
        ++faults;
        break;  // every further trial would fail the same way
      }
      if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::printf("trial %d: the game ended by itself with status %d\n", trial, status);
        ++faults;
      }
    }
    Stored now = Check(data);
    if (!now.ok) {
      std::printf("trial %d (%s): %s\n", trial, data.c_str(), now.fault.c_str());
      ++faults;
      break;  // the folder is no longer a fair start
    }
    if (now.maxLevel < last.maxLevel || now.displayLevel < last.displayLevel) {
      std::printf("trial %d (%s): progress went back: max level %d -> %d, shown level %d -> %d\n", trial, data.c_str(),
                  last.maxLevel, now.maxLevel, last.displayLevel, now.displayLevel);
      ++faults;
    }
    last = now;
  }
  std::printf("game_kill: trials=%d killed=%d finished_first=%d folders=%d last_level=%d faults=%d\n", kills, killed,
              finished, devices, last.maxLevel, faults);
  if (ownDir) fs::remove_all(dir);
  return faults == 0 ? 0 : 1;
}
