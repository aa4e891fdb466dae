#include "platform/web/WebPage.h"

#include <emscripten.h>

#include "engine/core/Log.h"

namespace platform::web {
namespace {

EM_JS(int, js_open_url, (const char* url), {
  const w = window.open(UTF8ToString(url), "_blank", "noopener");
  // With noopener the browser returns null even when it opened the tab.
  return 1;
});

EM_JS(void, js_vibrate, (double ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

EM_JS(int, js_data_persistent, (), { return Module.shooterStorage && Module.shooterStorage.persistent ? 1 : 0; });

EM_JS(void, js_data_flush, (), {
  const s = Module.shooterStorage;
  if (s && s.flush) s.flush(false);
});

EM_JS(void, js_listen, (), {
  const q = Module.shooterPageEvents = [];
  const push = (k) => q.push(k);
  // Hidden: 0, shown: 1, blurred: 2, focused: 3.
  document.addEventListener("visibilitychange", () => {
    push(document.visibilityState === "hidden" ? 0 : 1);
    if (document.visibilityState === "hidden" && Module.shooterStorage) Module.shooterStorage.flush(true);
    // A hidden tab gets no frames: the game hears of it now.
    if (Module._shooter_web_page_events) Module._shooter_web_page_events();
  });
  window.addEventListener("pagehide", () => {
    push(0);
    if (Module.shooterStorage) Module.shooterStorage.flush(true);
    if (Module._shooter_web_page_events) Module._shooter_web_page_events();
  });
  window.addEventListener("pageshow", (e) => { if (e.persisted) push(1); });
  window.addEventListener("blur", () => push(2));
  window.addEventListener("focus", () => push(3));
  const first = () => {
    // Browsers start audio suspended until a gesture.
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== "running") ctx.resume().catch(() => {});
    // Portrait where the browser allows it (installed or fullscreen pages).
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock("portrait").catch(() => {});
  };
  for (const t of ["touchend", "pointerup", "keydown"]) window.addEventListener(t, first, {capture: true});
});

EM_JS(int, js_take_event, (), {
  const q = Module.shooterPageEvents;
  return q && q.length ? q.shift() : -1;
});

EM_JS(void, js_viewport_size, (int* out), {
  const r = Module.canvas.getBoundingClientRect();
  HEAP32[out >> 2] = Math.max(1, Math.round(r.width));
  HEAP32[(out >> 2) + 1] = Math.max(1, Math.round(r.height));
});

EM_JS(void, js_safe_area, (int* out), {
  let probe = document.getElementById("safe-area-probe");
  if (!probe) {
    probe = document.createElement("div");
    probe.id = "safe-area-probe";
    probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
      "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
    document.body.appendChild(probe);
  }
  const s = getComputedStyle(probe);
  const dpr = window.devicePixelRatio || 1;
  const v = [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft];
  for (let i = 0; i < 4; ++i) HEAP32[(out >> 2) + i] = Math.round((parseFloat(v[i]) || 0) * dpr);
});

EM_JS(int, js_hidden, (), { return document.visibilityState === "hidden" ? 1 : 0; });

EM_JS(void, js_message, (const char* text), {
  if (Module.shooterMessage) Module.shooterMessage(UTF8ToString(text));
});

}  // namespace

bool WebUrlOpener::OpenUrl(const std::string& url) {
  if (url.rfind("https://", 0) != 0) {
    eng::Log::Warning("web: only https links are opened, not " + url);
    return false;
  }
  return js_open_url(url.c_str()) != 0;
}

void WebVibration::Vibrate(long milliseconds) {
  if (milliseconds > 0) js_vibrate(static_cast<double>(milliseconds));
}

bool DataFolder::Persistent() { return js_data_persistent() != 0; }
void DataFolder::Flush() { js_data_flush(); }

void Page::Listen() { js_listen(); }

std::vector<PageEvent> Page::TakeEvents() {
  std::vector<PageEvent> out;
  for (int k; (k = js_take_event()) >= 0;) out.push_back({static_cast<PageEvent::Kind>(k)});
  return out;
}

void Page::ViewportSize(int& width, int& height) {
  int v[2] = {0, 0};
  js_viewport_size(v);
  width = v[0];
  height = v[1];
}

void Page::SafeArea(int out[4]) { js_safe_area(out); }
bool Page::Hidden() { return js_hidden() != 0; }
void Page::Message(const std::string& text) { js_message(text.c_str()); }

}  // namespace platform::web
