// prefs_crash: durability check of the preference store.
//
// Each trial forks a writer that sets keys in a loop and, after every Set has
// returned, reports the set's number on a pipe. The parent kills the writer
// with SIGKILL at a random moment, reopens the store and checks that
//   - the store opens clean (no recovery) and its integrity check passes,
//   - every key holds its last acknowledged value, or the value of the one
//     set that was in flight when the writer died.
// The store file carries over from trial to trial, so later trials also
// recover logs left by earlier kills.
//
//   prefs_crash --trials 10000 [--dir DIR] [--seed S] [--max-delay-ms 25]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"

namespace {

constexpr int kKeys = 24;
constexpr int kMaxSetsPerTrial = 1000;  // keeps float values exact (< 2^24)

struct Set {
  std::string key;
  std::variant<int, float, std::string> value;
};

// The i-th set of trial t; the writer and the checker compute the same one.
Set SetOf(int trial, int i) {
  int k = (i * 7 + trial) % kKeys;
  int v = trial * kMaxSetsPerTrial + i;
  switch (k % 3) {
    case 0: return {"int" + std::to_string(k), v};
    case 1: return {"float" + std::to_string(k), static_cast<float>(v)};
    default: {
      // Lengths up to a few pages, so some values span overflow pages.
      std::string s = "v" + std::to_string(v) + ":";
      s.append(static_cast<size_t>(v % 47) * 211, static_cast<char>('a' + v % 26));
      return {"string" + std::to_string(k), s};
    }
  }
}

[[noreturn]] void Writer(const std::string& path, int trial, int ackFd) {
  auto store = eng::PreferenceStore::Open(path);
  if (store->memoryOnly() || store->openStatus().Has(eng::StoreStatus::kRecovered)) _exit(3);
  for (int i = 0; i < kMaxSetsPerTrial; ++i) {
    Set s = SetOf(trial, i);
    eng::StoreStatus st;
    if (auto* iv = std::get_if<int>(&s.value))
      st = store->SetInt(s.key, *iv);
    else if (auto* fv = std::get_if<float>(&s.value))
      st = store->SetFloat(s.key, *fv);
    else
      st = store->SetString(s.key, std::get<std::string>(s.value));
    if (!st.ok()) _exit(4);
    char line[32];
    int n = std::snprintf(line, sizeof line, "%d\n", i);
    if (write(ackFd, line, static_cast<size_t>(n)) != n) _exit(5);
    // Checkpoints happen too, so some kills land inside one.
    if (i % 50 == 49) store->Checkpoint();
  }
  pause();  // wait for the kill
  _exit(0);
}

std::string Show(const std::variant<int, float, std::string>& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return std::to_string(*f);
  const std::string& s = std::get<std::string>(v);
  return "\"" + s.substr(0, 16) + (s.size() > 16 ? "...\"" : "\"") + " (" + std::to_string(s.size()) + " bytes)";
}

bool Holds(eng::PreferenceStore& store, const Set& s) {
  if (auto* i = std::get_if<int>(&s.value)) return store.HasKey(s.key) && store.GetInt(s.key, *i + 1) == *i;
  if (auto* f = std::get_if<float>(&s.value)) return store.HasKey(s.key) && store.GetFloat(s.key, *f + 1) == *f;
  return store.GetString(s.key, "\x01missing") == std::get<std::string>(s.value);
}

int Usage() {
  std::fprintf(stderr, "usage: prefs_crash --trials N [--dir DIR] [--seed S] [--max-delay-ms MS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int trials = 100;
  int maxDelayMs = 25;
  std::string dir = (std::filesystem::temp_directory_path() / ("prefs_crash_" + std::to_string(getpid()))).string();
  unsigned long long seed =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    if (a + 1 >= argc) return Usage();
    std::string val = argv[++a];
    char* end = nullptr;
    if (arg == "--trials")
      trials = static_cast<int>(std::strtol(val.c_str(), &end, 10));
    else if (arg == "--dir")
      dir = val;
    else if (arg == "--seed")
      seed = std::strtoull(val.c_str(), &end, 10);
    else if (arg == "--max-delay-ms")
      maxDelayMs = static_cast<int>(std::strtol(val.c_str(), &end, 10));
    else
      return Usage();
    if (end && *end) return Usage();
  }
  if (trials < 1 || trials > 16000 || maxDelayMs < 1) return Usage();  // 16000: float values stay exact

  eng::Log::SetEnabled(false);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/prefs.db";
  std::mt19937_64 rng(seed);
  std::printf("prefs_crash: %d trials, seed %llu, store %s\n", trials, seed, path.c_str());

  std::map<std::string, Set> model;  // last acknowledged value per key
  long long acked = 0, inFlightStored = 0, killedBeforeFirstAck = 0;
  for (int t = 0; t < trials; ++t) {
    int fds[2];
    if (pipe(fds) != 0) return std::perror("pipe"), 1;
    pid_t pid = fork();
    if (pid < 0) return std::perror("fork"), 1;
    if (pid == 0) {
      close(fds[0]);
      Writer(path, t, fds[1]);
    }
    close(fds[1]);
    auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxDelayMs * 1000)(rng));
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
      std::printf("trial %d: writer exited with %d before the kill\n", t, WEXITSTATUS(status));
      return 1;
    }
    // Everything the writer reported before it died is still in the pipe.
    std::string acks;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) acks.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int last = -1;
    for (size_t p = 0, nl; (nl = acks.find('\n', p)) != std::string::npos; p = nl + 1) {
      int i = std::atoi(acks.c_str() + p);
      if (i != last + 1) {
        std::printf("trial %d: acknowledgements out of order (%d after %d)\n", t, i, last);
        return 1;
      }
      last = i;
      Set s = SetOf(t, i);
      model[s.key] = s;
      ++acked;
    }
    if (last < 0) ++killedBeforeFirstAck;

    auto store = eng::PreferenceStore::Open(path);
    const eng::StoreStatus& st = store->openStatus();
    if (!st.ok() || st.Has(eng::StoreStatus::kRecovered) || store->memoryOnly()) {
      std::printf("trial %d: reopen failed: %s\n", t, st.detail.c_str());
      return 1;
    }
    std::string report;
    if (!store->CheckIntegrity(&report)) {
      std::printf("trial %d: integrity check failed: %s\n", t, report.c_str());
      return 1;
    }
    Set inFlight = SetOf(t, last + 1);
    if (last + 1 < kMaxSetsPerTrial && Holds(*store, inFlight)) {
      model[inFlight.key] = inFlight;  // committed, the report was cut off
      ++inFlightStored;
    }
    for (auto& [key, s] : model) {
      if (!Holds(*store, s)) {
        std::printf("trial %d: key %s lost its acknowledged value %s (last ack %d)\n", t, key.c_str(),
                    Show(s.value).c_str(), last);
        return 1;
      }
    }
  }
  std::printf(
      "prefs_crash: %d trials passed; %lld acknowledged sets, %lld in-flight sets found committed, "
      "%lld kills before the first acknowledgement, %zu keys checked each trial\n",
      trials, acked, inFlightStored, killedBeforeFirstAck, model.size());
  std::filesystem::remove_all(dir);
  return 0;
}
