#pragma once
// The front the executable uses to show the game: opens the window (or the
// offscreen surface), puts the renderer into the engine's frame, turns SDL's
// mouse and touch input into plain pointer events, presents frames and takes
// screenshots. Headless runs never create one.
//
//   eng::RenderApp app;
//   if (!app.Open(eng::RenderMode::Offscreen, 720, 1280)) return 1;
//   app.Attach(engine);                 // renderer runs in OnRender
//   std::vector<eng::AppEvent> events;
//   while (app.PumpEvents(events)) {    // false once quit is requested
//     ...route events to the UI / input...
//     engine.Frame(dt);
//     app.Present();
//   }
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace eng {

class Engine;

// One platform event. Pointer positions are drawable pixels with the origin
// at the top-left (y down): eng::PointerEvent::FromWindow converts them.
struct AppEvent {
  enum class Kind : uint8_t {
    PointerDown,  // finger or mouse button down
    PointerMove,  // moved (a drag while down; a mouse hover has pressed = false)
    PointerUp,
    Key,   // key: the SDL key code; pressed: down or up
    Back,  // Escape on desktop, the Back button on a phone
    FocusLost,
    FocusGained,
    Resized,  // x, y: the new drawable size
  };
  Kind kind = Kind::PointerMove;
  int pointerId = 0;  // the mouse is 0; touches take finger slots 0..9
  float x = 0, y = 0;
  bool pressed = false;
  bool touch = false;
  int button = 0;  // mouse: 0 left, 1 right, 2 middle; touches 0
  int key = 0;
};

class RenderApp {
 public:
  RenderApp();
  ~RenderApp();
  RenderApp(const RenderApp&) = delete;
  RenderApp& operator=(const RenderApp&) = delete;

  // Opens a window (Windowed) or an offscreen surface; false (logged) if no
  // GL ES 3.0 context can be made.
  bool Open(RenderMode mode, int width = 720, int height = 1280, const std::string& title = "Shooter");
  void Close();
  bool isOpen() const { return context_.isOpen(); }

  // Adds the renderer to the engine's systems (drawn last in each frame).
  void Attach(Engine& engine, int order = 1000);
  void Detach();

  // Replaces `out` with the events since the last call; false once the
  // window was closed (or SDL_QUIT arrived).
  bool PumpEvents(std::vector<AppEvent>& out);
  void Present();
  bool Screenshot(const std::string& path);

  Renderer* renderer() { return renderer_.get(); }
  RenderContext& context() { return context_; }
  int width() const { return context_.width(); }
  int height() const { return context_.height(); }

 private:
  RenderContext context_;
  std::unique_ptr<Renderer> renderer_;
  int FingerSlot(long long fingerId, bool release);

  Engine* engine_ = nullptr;
  bool mouseDown_ = false;
  static constexpr int kSlots = 10;
  long long fingers_[kSlots];
  bool fingerUsed_[kSlots] = {};
};

}  // namespace eng
