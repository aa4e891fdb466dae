/*
 * Carries calls between the engine and the page's js_ functions, converting C++ strings, flags and
 * vectors to and from plain C values. Nothing is kept on this side: events wait with the page
 * until TakeEvents collects them.
 */
#include "platform/web/WebPage.h"

#include "engine/core/Log.h"

// The page's side (library_shooter_web.js).
extern "C" {
int js_open_url(const char* url);
void js_vibrate(double ms);
int js_data_persistent();
void js_data_flush();
void js_listen();
int js_take_event();
void js_viewport_size(int* out);
void js_safe_area(int* out);
int js_hidden();
void js_message(const char* text);
void js_report_exit(int code);
void js_report_lobby();
}

namespace platform::web {

bool WebUrlOpener::OpenUrl(const std::string& url) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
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
  // Drains the page's queue until it returns a negative number. The numbers are cast straight to
  // Kind, so the page must count in the enum's order: 0 Hidden, 1 Shown, 2 Blurred, 3 Focused.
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
void Page::ReportExit(int code) { js_report_exit(code); }
void Page::ReportLobbyInteractive() { js_report_lobby(); }

}  // namespace platform::web
