#pragma once
// How start-up gets its outside services without knowing whose they are: the
// app picks a backend (the desktop set, a browser's or a phone's) and hands
// start-up its factory; start-up calls it once the settings are loaded and
// the data folder is known, installs the set it gives, and keeps the backend
// for the run. Without a factory the game runs with nothing installed.
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Engine;
}

namespace platform {

struct PlatformServices;
struct PlatformSettings;

class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;
  // The set to install; its pointers stay valid while the backend lives.
  virtual PlatformServices services() = 0;
};

// Builds one run's backend on `engine`, with its files in `dataDir`.
using PlatformFactory = std::function<std::unique_ptr<PlatformBackend>(
    eng::Engine& engine, const PlatformSettings& settings, const std::string& dataDir)>;

}  // namespace platform
