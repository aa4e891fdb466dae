// Cost of a committed preference write and of reads, on a file store.
//
//   bench_prefs [--benchmark_...]        store in $PREFS_BENCH_DIR or /tmp
//
// Besides the mean per call, each benchmark reports the median and the 99th
// percentile of single calls (median_us, p99_us): a Set is one fsync'ed
// commit, whose cost is spread wide by the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

std::string BenchDir() {
  const char* env = std::getenv("PREFS_BENCH_DIR");
  fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
  return (base / ("bench_prefs_" + std::to_string(getpid()))).string();
}

struct FileStore {
  FileStore() : dir(BenchDir()) {
    fs::remove_all(dir);
    store = eng::PreferenceStore::Open(dir + "/prefs.db");
  }
  ~FileStore() {
    store.reset();
    fs::remove_all(dir);
  }
  std::string dir;
  std::unique_ptr<eng::PreferenceStore> store;
};

class PerCall {
 public:
  void Reserve(size_t n) { samples_.reserve(n); }
  template <class Fn>
  void Time(Fn&& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    auto t1 = std::chrono::steady_clock::now();
    samples_.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  void Report(benchmark::State& state) {
    if (samples_.empty()) return;
    std::sort(samples_.begin(), samples_.end());
    state.counters["median_us"] = samples_[samples_.size() / 2];
    state.counters["p99_us"] = samples_[std::min(samples_.size() - 1, samples_.size() * 99 / 100)];
  }

 private:
  std::vector<double> samples_;
};

void BM_SetIntCommitted(benchmark::State& state) {
  FileStore fs;
  PerCall calls;
  calls.Reserve(1 << 16);
  int i = 0;
  for (auto _ : state) {
    calls.Time([&] {
      eng::StoreStatus st = fs.store->SetInt("GOLD", ++i);
      benchmark::DoNotOptimize(st.bits);
    });
  }
  // Safe point for the log between runs, as the game does between scenes.
  fs.store->Checkpoint();
  calls.Report(state);
}
BENCHMARK(BM_SetIntCommitted)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_SetStringCommitted(benchmark::State& state) {
  FileStore fs;
  PerCall calls;
  calls.Reserve(1 << 16);
  // A changed value each time: SQLite skips rewriting an unchanged row, and
  // that would measure no commit at all.
  std::vector<std::string> records;
  for (int level = 0; level < 64; ++level)
    records.push_back(R"({"level":)" + std::to_string(level) +
                      R"(,"levelType":2,"levelCountToBonus":3,"bonusStepInterstitialIndex":0,)"
                      R"("bonusLevelIndex":1,"displayLevel":12,"isKeyCollected":false})");
  size_t i = 0;
  for (auto _ : state) {
    calls.Time([&] { benchmark::DoNotOptimize(fs.store->SetString("DataLevel", records[i++ & 63]).bits); });
  }
  calls.Report(state);
}
BENCHMARK(BM_SetStringCommitted)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_GetInt(benchmark::State& state) {
  FileStore fs;
  for (int k = 0; k < 64; ++k) fs.store->SetInt("key" + std::to_string(k), k);
  std::vector<std::string> keys;
  for (int k = 0; k < 64; ++k) keys.push_back("key" + std::to_string(k));
  PerCall calls;
  calls.Reserve(1 << 22);
  size_t k = 0;
  for (auto _ : state) {
    calls.Time([&] { benchmark::DoNotOptimize(fs.store->GetInt(keys[k++ & 63], -1)); });
  }
  calls.Report(state);
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond)->Iterations(1 << 20);

// A key that was never stored: answered from memory too (the whole store
// is read at open).
void BM_GetIntMissing(benchmark::State& state) {
  FileStore fs;
  for (int k = 0; k < 64; ++k) fs.store->SetInt("key" + std::to_string(k), k);
  std::vector<std::string> keys;
  for (int k = 0; k < 64; ++k) keys.push_back("missing" + std::to_string(k));
  PerCall calls;
  calls.Reserve(1 << 20);
  size_t k = 0;
  for (auto _ : state) {
    calls.Time([&] { benchmark::DoNotOptimize(fs.store->GetInt(keys[k++ & 63], -1)); });
  }
  calls.Report(state);
}
BENCHMARK(BM_GetIntMissing)->Unit(benchmark::kMicrosecond)->Iterations(1 << 20);

// Start-up price of that: open (integrity check, WAL set-up, read all) a
// store of 200 keys, a few of them long strings.
void BM_OpenStore200Keys(benchmark::State& state) {
  FileStore fs;
  for (int k = 0; k < 200; ++k) {
    if (k % 20 == 0)
      fs.store->SetString("text" + std::to_string(k), std::string(2000, 'x'));
    else
      fs.store->SetInt("key" + std::to_string(k), k);
  }
  fs.store.reset();
  const std::string path = fs.dir + "/prefs.db";
  for (auto _ : state) {
    auto s = eng::PreferenceStore::Open(path);
    benchmark::DoNotOptimize(s->GetInt("key1"));
  }
}
BENCHMARK(BM_OpenStore200Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  eng::Log::SetEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
