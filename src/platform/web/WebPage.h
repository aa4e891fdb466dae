#pragma once
// The page's side of the browser build: links, vibration, the data folder on
// IndexedDB, the page's lifecycle and the canvas size.
#include <string>
#include <vector>

#include "platform/UrlOpener.h"
#include "platform/Vibration.h"

namespace platform::web {

// window.open in a new tab. Only https links reach it (StoreLink turns
// market links into the store's web page first); anything else is refused
// here too, so a page never opens a javascript: or data: link.
class WebUrlOpener final : public IUrlOpener {
 public:
  bool OpenUrl(const std::string& url) override;
};

// navigator.vibrate; a browser without it does nothing.
class WebVibration final : public IVibration {
 public:
  void Vibrate(long milliseconds) override;
};

// The data folder ("/data", mounted on IndexedDB by the page before start).
// Writes land in memory first: Flush() after each frame that wrote sends
// them to IndexedDB; the page also sends them when it is hidden or left.
class DataFolder {
 public:
  static constexpr const char* kPath = "/data";
  // Whether the page's IndexedDB was there at start; false: progress lives
  // only as long as the page (the page says so).
  static bool Persistent();
  // Sends pending writes to IndexedDB when the folder changed since the last
  // call (cheap when it did not).
  static void Flush();
};

// What the page reported since the last call, in order.
struct PageEvent {
  enum class Kind { Hidden, Shown, Blurred, Focused };
  Kind kind;
};

class Page {
 public:
  // Starts listening (visibility, focus, pagehide, resize, orientation;
  // first touch resumes audio and asks for portrait).
  static void Listen();
  static std::vector<PageEvent> TakeEvents();
  // The canvas's size on the page in CSS pixels (the page lays it over the
  // whole viewport; its drawing buffer is this times devicePixelRatio).
  static void ViewportSize(int& width, int& height);
  // Safe-area insets (notch, home bar) in device pixels: top, right, bottom, left.
  static void SafeArea(int out[4]);
  static bool Hidden();
  // Puts a message on the page, over the canvas (empty: none).
  static void Message(const std::string& text);
  // For the page's tests and figures: the run's exit code, and the first
  // frame whose lobby takes a tap (printed with the time since navigation).
  static void ReportExit(int code);
  static void ReportLobbyInteractive();
};

}  // namespace platform::web
