/*
 * Makes the browser's asynchronous fetch look like a blocking call. Get files a numbered entry in
 * g_pending, has the page's main thread start the fetch, and sleeps on g_cv until
 * shooter_web_fetch_done fills the entry, the cancel flag is set or the deadline passes. The id is
 * the only link between a request and its answer, so the entry must exist before the fetch starts.
 * g_mu guards the map, its entries and the id counter.
 */
#include "platform/web/FetchHttpClient.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>

// The page's fetch (library_shooter_web.js); the answer comes back through
// shooter_web_fetch_done.
extern "C" {
void js_fetch_start(int id, const char* url, double connectMs, double totalMs, double maxBytes, int follow);
void js_fetch_abort(int id);
}

namespace platform {
namespace {

// One request's mailbox. The response may be read once done is set; both are written in one hold
// of g_mu.
struct Pending {
  bool done = false;
  HttpResponse response;
};

std::mutex g_mu;
std::condition_variable g_cv;
std::map<int, Pending> g_pending;
int g_nextId = 0;

// Lives on the heap with its own copy of the url because a worker does not wait for the start to
// run. StartOnMain deletes it.
struct StartArgs {
  int id;
  std::string url;
  double connectMs, totalMs, maxBytes;
  int follow;
};

void StartOnMain(StartArgs* a) {
  js_fetch_start(a->id, a->url.c_str(), a->connectMs, a->totalMs, a->maxBytes, a->follow);
  delete a;
}

void AbortOnMain(int id) { js_fetch_abort(id); }

bool IsHttpUrl(const std::string& url) {
  return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

}  // namespace

HttpResponse FetchHttpClient::Get(const std::string& url, const HttpOptions& options) {
  HttpResponse out;
  if (!IsHttpUrl(url)) {
    out.status = HttpResponse::Status::BadUrl;
    out.error = "only http and https addresses are fetched";
    return out;
  }
  auto clamp = [](double s) { return std::clamp(s, HttpOptions::kMinTimeoutSeconds, HttpOptions::kMaxTimeoutSeconds); };
  const double total = clamp(options.timeoutSeconds);
  // Connecting may not outlast the whole request: within the clamp's bounds, a connect limit of 10
  // s with a total of 5 s becomes 5 s.
  const double connect = std::min(clamp(options.connectTimeoutSeconds), total);
  int id;
  {
    std::lock_guard lock(g_mu);
    id = ++g_nextId;
    g_pending[id];
  }
  // Seconds become milliseconds for the page, and the redirect limit shrinks to a flag: 5 gives 1,
  // 0 gives 0.
  auto* args = new StartArgs{
      id, url, connect * 1000, total * 1000, static_cast<double>(options.maxBytes), options.maxRedirects > 0 ? 1 : 0};
  if (emscripten_is_main_runtime_thread())
    StartOnMain(args);
  else
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, StartOnMain, args);

  // A blocked main thread never answers: the worker keeps its own deadline
  // (a little past the page's, which reports the time-out itself).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(total + 1.0);
  std::unique_lock lock(g_mu);
  for (;;) {
    Pending& p = g_pending[id];
    // Tested before the cancel flag and the deadline, so an answer that has already arrived is
    // returned even if either has since come due.
    if (p.done) {
      out = std::move(p.response);
      g_pending.erase(id);
      return out;
    }
    const bool cancelled = options.cancel && options.cancel->load();
    if (cancelled || std::chrono::steady_clock::now() >= deadline || emscripten_is_main_runtime_thread()) {
      if (emscripten_is_main_runtime_thread() && !cancelled && std::chrono::steady_clock::now() < deadline) {
        // The main thread cannot wait for its own event loop.
        out.status = HttpResponse::Status::Network;
        out.error = "a blocking request cannot be made on the page's main thread";
      } else {
        out.status = cancelled ? HttpResponse::Status::Network : HttpResponse::Status::Timeout;
        out.error = cancelled ? "cancelled" : "timed out";
      }
      // With the entry gone, an answer already on its way finds no id and is dropped.
      g_pending.erase(id);
      // Released before the abort, which on the main thread runs right here: g_mu is not
      // recursive, so an answer delivered from inside the abort would otherwise deadlock.
      lock.unlock();
      if (emscripten_is_main_runtime_thread())
        AbortOnMain(id);
      else
        emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, AbortOnMain, id);
      return out;
    }
    // Setting the cancel flag does not signal g_cv, so the wait is cut into 100 ms slices to
    // notice it.
    g_cv.wait_for(lock, std::chrono::milliseconds(100));
  }
}

}  // namespace platform

// The page's answer, on the main thread. Owns `body` and `error` (malloc'd by the page).
extern "C" EMSCRIPTEN_KEEPALIVE void shooter_web_fetch_done(int id, int status, int code, char* body, int length,
                                                            char* error) {
  using platform::HttpResponse;
  {
    std::lock_guard lock(platform::g_mu);
    auto it = platform::g_pending.find(id);
    if (it != platform::g_pending.end()) {
      HttpResponse& r = it->second.response;
      // Indexed by the page's status number, 0 for Ok up to 4 for HttpError, so the order must
      // match the page's. The clamp keeps the index inside the table.
      static constexpr HttpResponse::Status kStatus[] = {HttpResponse::Status::Ok, HttpResponse::Status::Network,
                                                         HttpResponse::Status::Timeout, HttpResponse::Status::TooLarge,
                                                         HttpResponse::Status::HttpError};
      r.status = kStatus[std::clamp(status, 0, 4)];
      r.httpCode = code;
      // Copied by length, not up to a terminator, so zero bytes in the body survive.
      if (r.status == HttpResponse::Status::Ok && body) r.body.assign(body, static_cast<size_t>(length));
      r.error = error ? error : "";
      it->second.done = true;
    }
  }
  // All waiting requests share one condition variable; each wakes and looks at its own entry.
  platform::g_cv.notify_all();
  // Freed even when the request has been given up, since nobody else owns the buffers by then.
  std::free(body);
  std::free(error);
}
