// Kill safety of the running game: starts the game's autoplay on a data
// folder, kills it (SIGKILL) at a random moment, then checks what a restart
// would find: the store opens without being moved aside as corrupt, its
// integrity check passes, and neither the furthest level reached nor the
// shown level has gone back. The next run continues from the stored level;
// once a run has won level 30 the next starts over on a new folder.
//
//   game_kill --game PATH/shooter [--kills 1000] [--seed 1] [--dir DIR]
//             [--min-ms 30] [--max-ms 3000] [--emulator WORD]...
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
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/JsonUtility.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/UserDataPath.h"
#include "game/data/DataLevel.h"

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

}  // namespace

int main(int argc, char** argv) {
  std::string game, dir;
  std::vector<std::string> emulator;
  int kills = 1000, minMs = 30, maxMs = 3000;
  unsigned long long seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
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
  if (game.empty() || maxMs < minMs) {
    std::fprintf(stderr,
                 "usage: game_kill --game PATH [--kills N] [--seed S] [--dir DIR] [--min-ms A] [--max-ms B] "
                 "[--emulator WORD]...\n");
    return 2;
  }
  bool ownDir = dir.empty();
  if (ownDir) {
    char tmpl[] = "/tmp/game-kill-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    dir = tmpl;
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
