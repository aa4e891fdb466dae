// What a player waits for: a fresh process from exec until it has run its
// first lobby frame and exited, headless (no renderer, no audio device) and
// offscreen (a GLES 3 context, no display, no PNG written). Cold runs start
// with an empty data folder each time; warm runs share one folder that an
// earlier run filled (preferences, navmesh, sound and picture caches).
// Prints the median and the spread of several runs of each.
//
//   bench_startup [RUNS=7] [SHOOTER=path of the executable]
//
// For an instruction count of one warm headless start:
//   valgrind --tool=callgrind build/app/shooter --headless --frames 1 --data-dir DIR
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Wall milliseconds of one run, or a negative value when it failed.
double RunOnce(const std::string& exe, bool offscreen, const std::string& dataDir) {
  std::vector<std::string> args = {exe,    offscreen ? "--offscreen" : "--headless", "--frames", "1", "--data-dir",
                                   dataDir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    if (kv.rfind("SDL_VIDEODRIVER=", 0) != 0 && kv.rfind("HOME=", 0) != 0) env.push_back(kv);
  }
  env.push_back("SDL_VIDEODRIVER=offscreen");
  env.push_back("HOME=" + dataDir);  // nothing may land in the user's home
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty() || ms.front() < 0) {
    std::printf("%-18s failed (see the executable's own output)\n", what);
    return;
  }
  std::printf("%-18s median %7.1f ms   min %7.1f   max %7.1f   (%zu runs)\n", what, ms[ms.size() / 2], ms.front(),
              ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string exe = argc > 2 ? argv[2] : SHOOTER_EXECUTABLE;
  const std::string root = bench::ScratchDir();
  for (bool offscreen : {false, true}) {
    std::vector<double> cold, warm;
    const std::string warmDir = root + (offscreen ? "/warm-offscreen" : "/warm-headless");
    fs::create_directories(warmDir);
    RunOnce(exe, offscreen, warmDir);  // fills the caches
    for (int i = 0; i < runs; ++i) {
      const std::string coldDir = root + "/cold" + std::to_string(i);
      fs::create_directories(coldDir);
      cold.push_back(RunOnce(exe, offscreen, coldDir));
      fs::remove_all(coldDir);
      warm.push_back(RunOnce(exe, offscreen, warmDir));
    }
    Report(offscreen ? "offscreen cold" : "headless cold", cold);
    Report(offscreen ? "offscreen warm" : "headless warm", warm);
  }
  return 0;
}
