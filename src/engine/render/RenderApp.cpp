/*
 * Ties a GL surface, a renderer and SDL's event queue together for the executable. Open creates
 * the context first and the renderer on top of it, Attach hands the renderer to an engine, and
 * Close undoes these in reverse order. PumpEvents drains the queue and turns the events it knows
 * into AppEvents in drawable pixels, with FingerSlot giving touches small stable ids.
 */
#include "engine/render/RenderApp.h"

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace eng {

RenderApp::RenderApp() = default;

RenderApp::~RenderApp() { Close(); }

bool RenderApp::Open(RenderMode mode, int width, int height, const std::string& title) {
  // Opening again is allowed: any earlier renderer and context are torn down first, so a failed
  // Open leaves the object closed.
  Close();
  // Touches and the mouse each report once: no synthesized duplicates.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  RenderContext::Settings s;
  s.mode = mode;
  s.width = width;
  s.height = height;
  s.title = title;
  if (!context_.Open(s)) return false;
  renderer_ = std::make_unique<Renderer>(context_);
  Camera::SetScreenSize(context_.width(), context_.height());
  return true;
}

void RenderApp::Close() {
  // The order matters: the engine must drop its pointer before the renderer dies, and the
  // renderer's destructor deletes GL objects, which needs the context still alive.
  Detach();
  renderer_.reset();
  context_.Close();
}

void RenderApp::Attach(Engine& engine, int order) {
  if (!renderer_) return;
  Detach();
  engine.AddSystem(renderer_.get(), order);
  engine_ = &engine;
}

void RenderApp::Detach() {
  // The stored pointer is used only while Engine::TryGet still returns that same engine; one that
  // is gone or replaced is just forgotten.
  if (engine_ && renderer_ && Engine::TryGet() == engine_) engine_->RemoveSystem(renderer_.get());
  engine_ = nullptr;
}

bool RenderApp::PumpEvents(std::vector<AppEvent>& out) {
  out.clear();
  bool running = true;
  const float w = static_cast<float>(context_.width()), h = static_cast<float>(context_.height());
  // Mouse coordinates are in window points; scale them to drawable pixels.
  int ww = 1, wh = 1;
  if (context_.window()) SDL_GetWindowSize(context_.window(), &ww, &wh);
  // On a window 360 points wide with 720 drawable pixels sx is 2, so a click at x = 100 is
  // reported at 200. The max keeps a zero-sized window from causing a division by zero.
  const float sx = w / static_cast<float>(std::max(ww, 1)), sy = h / static_cast<float>(std::max(wh, 1));
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: running = false; break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                           : e.button.button == SDL_BUTTON_RIGHT  ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        if (button < 0) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (button == 0) mouseDown_ = down;
        AppEvent ev{down ? AppEvent::Kind::PointerDown : AppEvent::Kind::PointerUp, 0, e.button.x * sx, e.button.y * sy,
                    down};
        ev.button = button;
        out.push_back(ev);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        out.push_back({AppEvent::Kind::PointerMove, 0, e.motion.x * sx, e.motion.y * sy, mouseDown_});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        const AppEvent::Kind k = e.type == SDL_FINGERDOWN ? AppEvent::Kind::PointerDown
                                 : e.type == SDL_FINGERUP ? AppEvent::Kind::PointerUp
                                                          : AppEvent::Kind::PointerMove;
        const int slot = FingerSlot(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERUP);
        if (slot < 0) break;  // more fingers than slots
        // SDL gives finger positions as 0..1 of the window, so they scale by the drawable size
        // directly, without sx and sy.
        AppEvent ev{k, slot, e.tfinger.x * w, e.tfinger.y * h, e.type != SDL_FINGERUP};
        ev.touch = true;
        out.push_back(ev);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        AppEvent ev{AppEvent::Kind::Key};
        ev.key = e.key.keysym.sym;
        ev.pressed = e.type == SDL_KEYDOWN;
        out.push_back(ev);
        // Back follows the Key event of the same press. Repeats are left out, so holding Escape
        // sends it once.
        if (ev.pressed && !e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
          out.push_back({AppEvent::Kind::Back});
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back({AppEvent::Kind::FocusLost});
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.push_back({AppEvent::Kind::FocusGained});
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Camera::SetScreenSize(context_.width(), context_.height());
          out.push_back({AppEvent::Kind::Resized, 0, static_cast<float>(context_.width()),
                         static_cast<float>(context_.height())});
        }
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
        break;
      default: break;
    }
  }
  return running;
}

// Finds the slot that already holds this finger, or claims the lowest free one; -1 means that no
// slot is left. On release the slot is freed but still returned, so the up event carries the same
// id as its down. With slots 0 and 1 held, lifting the finger in 0 lets the next new finger take
// 0.
int RenderApp::FingerSlot(long long fingerId, bool release) {
  int slot = -1;
  for (int i = 0; i < kSlots; ++i)
    if (fingerUsed_[i] && fingers_[i] == fingerId) slot = i;
  if (slot < 0)
    for (int i = 0; i < kSlots && slot < 0; ++i)
      if (!fingerUsed_[i]) {
        slot = i;
        fingerUsed_[i] = true;
        fingers_[i] = fingerId;
      }
  if (slot >= 0 && release) fingerUsed_[slot] = false;
  return slot;
}

void RenderApp::Present() { context_.Present(); }

bool RenderApp::Screenshot(const std::string& path) { return context_.Screenshot(path); }

}  // namespace eng
