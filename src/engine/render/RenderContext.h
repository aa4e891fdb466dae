#pragma once
// The GL ES 3.0 surface the renderer draws into: an SDL2 window (windowed) or
// a window of SDL's offscreen driver (Mesa's software GL ES), whose frames
// are read back for screenshots. Headless runs create no context at all.
#include <memory>
#include <string>

#include "engine/gfx2d/Image.h"

struct SDL_Window;

namespace eng {

enum class RenderMode { Windowed, Offscreen };

class RenderContext {
 public:
  struct Settings {
    RenderMode mode = RenderMode::Windowed;
    int width = 720;  // portrait phone reference
    int height = 1280;
    std::string title = "Shooter";
    bool resizable = true;
    bool vsync = true;
  };

  RenderContext() = default;
  ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  // Opens the window and its GL ES 3.0 context. False, with the reason in
  // the log and in error(), when it cannot (no display, no GL ES 3).
  bool Open(const Settings& s);
  void Close();
  bool isOpen() const { return context_ != nullptr; }
  const std::string& error() const { return error_; }
  RenderMode mode() const { return settings_.mode; }

  // Drawable size in pixels (follows window resizes).
  int width() const;
  int height() const;
  SDL_Window* window() const { return window_; }

  void MakeCurrent();
  void Present();
  // Reads the current back buffer (before Present) into `out`, top row first.
  void ReadPixels(gfx::Image& out);
  // Reads the frame and writes it as PNG; false (logged) on failure.
  bool Screenshot(const std::string& path);

 private:
  Settings settings_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsSdlVideo_ = false;
  std::string error_;
  std::unique_ptr<gfx::Image> readback_;
};

}  // namespace eng
