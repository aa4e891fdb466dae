#pragma once
// The engine systems of one run of the game, created in frame order and
// removed in reverse. Headless runs make no renderer and no audio device;
// the mixer still runs so sounds can be inspected.
#include <memory>
#include <string>

namespace eng {
class Engine;
class TweenManager;
class AudioSystem;
class NavMeshSystem;
class AnimationSystem;
class InputSystem;
class PhysicsWorld;
namespace ui {
class UiSystem;
}
}  // namespace eng

namespace game::content {

struct RuntimeOptions {
  std::string navCacheDir;     // "" = navmeshes are never cached
  std::string clipCacheDir;    // synthesized sounds; "" = never cached
  std::string spriteCacheDir;  // painted pictures; "" = never cached
  bool audioDevice = false;    // open the sound card (never when headless)
  bool drawUi = true;          // build the UI's draw list each frame (off when nothing draws it)
};

class Runtime {
 public:
  Runtime(eng::Engine& engine, const RuntimeOptions& options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  eng::InputSystem& input() { return *input_; }
  eng::ui::UiSystem& ui() { return *ui_; }
  eng::AudioSystem& audio() { return *audio_; }

 private:
  eng::Engine& engine_;
  std::unique_ptr<eng::InputSystem> input_;
  std::unique_ptr<eng::PhysicsWorld> physics_;
  std::unique_ptr<eng::TweenManager> tweens_;
  std::unique_ptr<eng::NavMeshSystem> nav_;
  std::unique_ptr<eng::AnimationSystem> anim_;
  std::unique_ptr<eng::AudioSystem> audio_;
  std::unique_ptr<eng::ui::UiSystem> ui_;
};

}  // namespace game::content
