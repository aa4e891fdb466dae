#pragma once
// The benchmark run's own folder under the system's temporary folder (made
// with mkdtemp, so runs side by side never share one), removed at exit.
// Benchmarks keep their data, caches and files here and nowhere else.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

inline const std::string& ScratchDir() {
  struct Dir {
    std::string path;
    Dir() {
      std::string pattern = (std::filesystem::temp_directory_path() / "shooter_bench_XXXXXX").string();
      if (mkdtemp(pattern.data())) {
        path = pattern;
      } else {
        std::perror("mkdtemp");
        std::exit(1);
      }
    }
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Dir dir;
  return dir.path;
}

}  // namespace bench
