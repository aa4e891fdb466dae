/*
 * Creates and owns an SDL window with a GL ES 3 context, and reads frames back as images. Open
 * goes through video subsystem, window, context and version check, and from the window on a failed
 * stage calls Close to undo the earlier ones. Present, ReadPixels and the size queries then work
 * on that window; a frame has to be read before Present swaps it away.
 */
#include "engine/render/RenderContext.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"

namespace eng {

RenderContext::~RenderContext() { Close(); }

bool RenderContext::Open(const Settings& s) {
  Close();
  settings_ = s;
  error_.clear();
  if (s.mode == RenderMode::Offscreen) {
    // The offscreen driver gives a real GL ES context with no display.
    const char* drv = std::getenv("SDL_VIDEODRIVER");
    // SDL picks its driver when the video subsystem starts, so the hint has to come before
    // SDL_InitSubSystem. If video is already running, it changes nothing.
    if (!drv || std::strcmp(drv, "offscreen") != 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = Str("Cannot start SDL video: ", SDL_GetError());
      Log::Error(error_);
      return false;
    }
    // Remembers that this object started video, so Close shuts the subsystem down only then and
    // leaves one started elsewhere running.
    ownsSdlVideo_ = true;
  }
  // SDL reads these attributes while it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.mode == RenderMode::Offscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
  if (!window_) {
    error_ = Str("Cannot open a ", s.width, "x", s.height, " window: ", SDL_GetError());
    Log::Error(error_);
    Close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = Str("Cannot create a GL ES 3.0 context: ", SDL_GetError());
    Log::Error(error_);
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  if (s.mode == RenderMode::Windowed) SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // The context may differ from the one asked for, so the version string decides. ES strings start
  // with "OpenGL ES " and the version number.
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    error_ = Str("GL ES 3 is not available (got '", version ? version : "nothing", "')");
    Log::Error(error_);
    Close();
    return false;
  }
  Log::Info(Str("Render context: ", version, " on ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", ",
                width(), "x", height()));
  return true;
}

void RenderContext::Close() {
  // The context goes before its window. Each handle is nulled after release, so calling Close
  // again does nothing.
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (ownsSdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ownsSdlVideo_ = false;
}

int RenderContext::width() const {
  // Without a window the requested width is returned.
  int w = settings_.width, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int RenderContext::height() const {
  int w = 0, h = settings_.height;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void RenderContext::MakeCurrent() {
  if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}

void RenderContext::Present() {
  if (window_ && context_) SDL_GL_SwapWindow(window_);
}

void RenderContext::ReadPixels(gfx::Image& out) {
  const int w = width(), h = height();
  if (out.width() != w || out.height() != h) out.Reset(w, h);
  if (!isOpen()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  // GL's first row is the bottom one.
  std::vector<gfx::Rgba8> tmp(static_cast<size_t>(w));
  // Swaps rows from both ends towards the middle: with h = 5, rows 0 and 4, then 1 and 3, while
  // row 2 stays in place.
  for (int y = 0; y < h / 2; ++y) {
    gfx::Rgba8* a = out.row(y);
    gfx::Rgba8* b = out.row(h - 1 - y);
    std::memcpy(tmp.data(), a, w * sizeof(gfx::Rgba8));
    std::memcpy(a, b, w * sizeof(gfx::Rgba8));
    std::memcpy(b, tmp.data(), w * sizeof(gfx::Rgba8));
  }
  for (int i = 0; i < w * h; ++i) out.data()[i].a = 255;  // the frame is opaque
  out.Touch();
}

bool RenderContext::Screenshot(const std::string& path) {
  if (!isOpen()) {
    Log::Error(Str("Cannot take screenshot '", path, "': no render context"));
    return false;
  }
  if (!readback_) readback_ = std::make_unique<gfx::Image>();
  ReadPixels(*readback_);
  return readback_->WritePng(path);
}

}  // namespace eng
