#include "game/services/promo/PromoRequests.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "game/services/promo/PromoCache.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/media/ImageDecoder.h"

namespace game::promo {
namespace {

// Two workers: a slow creative does not hold up the feed or the other slot.
//
// The workers' state is shared with every task, so a worker still blocked in
// a transfer at shut-down may finish on its own after it (it touches nothing
// else; the HTTP client is shared with it). What a task borrows from the run (the image decoder) is used only
// under `useMu` while `stopped` is false: Stop() waits for a decode in
// progress and then no task reaches the decoder again.
class Pool {
 public:
  struct State {
    std::mutex mu;
    std::condition_variable cv, idle;
    std::deque<std::function<void()>> tasks;
    int busy = 0;
    int running = 0;  // workers not yet returned
    bool quit = false;
    std::mutex useMu;
    bool stopped = false;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
  };

  static Pool& Get() {
    static Pool pool;
    return pool;
  }

  // The state new tasks run on (a fresh one after a Stop).
  std::shared_ptr<State> Current() {
    std::lock_guard lock(mu_);
    if (!state_) state_ = std::make_shared<State>();
    return state_;
  }

  void Run(const std::shared_ptr<State>& st, std::function<void()> task) {
    {
      std::lock_guard pool(mu_);
      if (st != state_) return;  // stopped meanwhile
      std::lock_guard lock(st->mu);
      if (threads_.empty()) {
        for (int i = 0; i < 2; ++i) {
          ++st->running;
          threads_.emplace_back([st] { Work(*st); });
        }
      }
      st->tasks.push_back(std::move(task));
    }
    st->cv.notify_one();
  }

  void WaitIdle() {
    std::shared_ptr<State> st = Current();
    std::unique_lock lock(st->mu);
    st->idle.wait(lock, [&] { return st->tasks.empty() && st->busy == 0; });
  }

  // Cancels what is queued and running and waits at most `patience` for the
  // workers; one still blocked is left to end by itself.
  void Stop(std::chrono::milliseconds patience) {
    std::shared_ptr<State> st;
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mu_);
      st = std::move(state_);
      threads = std::move(threads_);
      threads_.clear();
    }
    if (!st) return;
    {
      std::lock_guard use(st->useMu);  // a decode in progress ends first
      st->stopped = true;
    }
    st->cancel->store(true);
    {
      std::lock_guard lock(st->mu);
      st->quit = true;
      st->tasks.clear();
    }
    st->cv.notify_all();
    std::unique_lock lock(st->mu);
    const bool joined = st->idle.wait_for(lock, patience, [&] { return st->running == 0; });
    lock.unlock();
    for (auto& t : threads) joined ? t.join() : t.detach();
  }

  ~Pool() { Stop(std::chrono::milliseconds(100)); }

 private:
  static void Work(State& st) {
    std::unique_lock lock(st.mu);
    for (;;) {
      st.cv.wait(lock, [&] { return st.quit || !st.tasks.empty(); });
      if (st.quit) break;
      std::function<void()> task = std::move(st.tasks.front());
      st.tasks.pop_front();
      ++st.busy;
      lock.unlock();
      task();
      task = nullptr;  // its captures go before the pool counts it idle
      lock.lock();
      --st.busy;
      if (st.tasks.empty() && st.busy == 0) st.idle.notify_all();
    }
    --st.running;
    st.idle.notify_all();
  }

  std::mutex mu_;
  std::shared_ptr<State> state_;
  std::vector<std::thread> threads_;  // the workers of state_
};

platform::HttpOptions Options(const FetchLimits& l, const Pool::State& st) {
  platform::HttpOptions o;
  o.cancel = st.cancel;
  o.timeoutSeconds = l.timeoutSeconds;
  o.connectTimeoutSeconds = std::min(5.0, l.timeoutSeconds);
  o.maxBytes = l.maxBytes;
  return o;
}

void Finish(Job& job, bool ok, std::string error = {}) {
  job.ok = ok;
  job.error = std::move(error);
  if (!ok) job.bytes.clear();
  // Must stay the last write. The release store makes the fields above visible to a thread that
  // sees `done` through an acquire load.
  job.done.store(true, std::memory_order_release);
}

// Checks (and for images decodes) a creative's bytes; "" when they pass.
std::string CheckCreative(Job& job, CreativeType kind, const platform::IImageDecoder* decoder, Pool::State& st) {
  if (kind == CreativeType::Video) return LooksLikeVideo(job.bytes) ? "" : "the body is not an MP4 video";
  if (!LooksLikeImage(job.bytes)) return "the body is not a PNG, JPEG or GIF image";
  if (!decoder) return "no image decoder";
  auto img = std::make_shared<eng::gfx::Image>();
  std::string why;
  std::lock_guard use(st.useMu);
  if (st.stopped) return "the game is closing";  // the decoder may be gone
  if (!decoder->Decode(job.bytes, *img, &why)) return "the image does not decode: " + why;
  job.texture = std::move(img);
  return {};
}

}  // namespace

bool IsFetchableUrl(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

std::shared_ptr<Job> FetchText(const std::string& url, const FetchLimits& limits) {
  auto job = std::make_shared<Job>();
  std::shared_ptr<platform::IHttpClient> http = platform::Platform::Http();
  if (!http) {
    Finish(*job, false, "no HTTP client installed");
    return job;
  }
  std::shared_ptr<Pool::State> st = Pool::Get().Current();
  Pool::Get().Run(st, [job, url, limits, st, http] {
    platform::HttpResponse r = http->Get(url, Options(limits, *st));
    job->bytes = std::move(r.body);
    Finish(*job, r.ok(), r.error);
  });
  return job;
}

std::shared_ptr<Job> FetchCreative(const std::string& url, CreativeType kind, const FetchLimits& limits,
                                   const platform::IImageDecoder* decoder) {
  auto job = std::make_shared<Job>();
  if (!IsFetchableUrl(url)) {
    Finish(*job, false, "only http and https creatives are fetched");
    return job;
  }
  std::shared_ptr<platform::IHttpClient> http = platform::Platform::Http();
  if (!http) {
    Finish(*job, false, "no HTTP client installed");
    return job;
  }
  std::shared_ptr<Pool::State> st = Pool::Get().Current();
  Pool::Get().Run(st, [job, url, kind, limits, decoder, st, http] {
    platform::HttpResponse r = http->Get(url, Options(limits, *st));
    if (!r.ok()) return Finish(*job, false, r.error);
    job->bytes = std::move(r.body);
    std::string why = CheckCreative(*job, kind, decoder, *st);
    Finish(*job, why.empty(), why);
  });
  return job;
}

std::shared_ptr<Job> LoadCachedImage(const std::string& path, const FetchLimits& limits,
                                     const platform::IImageDecoder* decoder) {
  auto job = std::make_shared<Job>();
  std::shared_ptr<Pool::State> st = Pool::Get().Current();
  Pool::Get().Run(st, [job, path, limits, decoder, st] {
    std::optional<std::string> bytes = ReadFile(path, static_cast<size_t>(limits.maxBytes));
    if (!bytes) return Finish(*job, false, "cannot read " + path);
    job->bytes = std::move(*bytes);
    std::string why = CheckCreative(*job, CreativeType::Image, decoder, *st);
    Finish(*job, why.empty(), why);
  });
  return job;
}

void WaitForRequests() { Pool::Get().WaitIdle(); }

void StopRequests() { Pool::Get().Stop(std::chrono::milliseconds(100)); }

}  // namespace game::promo
