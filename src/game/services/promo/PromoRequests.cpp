#include "game/services/promo/PromoRequests.h"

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
class Pool {
 public:
  static Pool& Get() {
    static Pool pool;
    return pool;
  }

  void Run(std::function<void()> task) {
    {
      std::lock_guard lock(mu_);
      if (threads_.empty())
        for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { Work(); });
      tasks_.push_back(std::move(task));
    }
    cv_.notify_one();
  }

  void WaitIdle() {
    std::unique_lock lock(mu_);
    idle_.wait(lock, [this] { return tasks_.empty() && busy_ == 0; });
  }

  ~Pool() {
    {
      std::lock_guard lock(mu_);
      quit_ = true;
      tasks_.clear();
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  void Work() {
    std::unique_lock lock(mu_);
    for (;;) {
      cv_.wait(lock, [this] { return quit_ || !tasks_.empty(); });
      if (quit_) return;
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      ++busy_;
      lock.unlock();
      task();
      lock.lock();
      --busy_;
      if (tasks_.empty() && busy_ == 0) idle_.notify_all();
    }
  }

  std::mutex mu_;
  std::condition_variable cv_, idle_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  int busy_ = 0;
  bool quit_ = false;
};

platform::HttpOptions Options(const FetchLimits& l) {
  platform::HttpOptions o;
  o.timeoutSeconds = l.timeoutSeconds;
  o.connectTimeoutSeconds = std::min(5.0, l.timeoutSeconds);
  o.maxBytes = l.maxBytes;
  return o;
}

void Finish(Job& job, bool ok, std::string error = {}) {
  job.ok = ok;
  job.error = std::move(error);
  if (!ok) job.bytes.clear();
  job.done.store(true, std::memory_order_release);
}

// Checks (and for images decodes) a creative's bytes; "" when they pass.
std::string CheckCreative(Job& job, CreativeType kind, const platform::IImageDecoder* decoder) {
  if (kind == CreativeType::Video) return LooksLikeVideo(job.bytes) ? "" : "the body is not an MP4 video";
  if (!LooksLikeImage(job.bytes)) return "the body is not a PNG, JPEG or GIF image";
  if (!decoder) return "no image decoder";
  auto img = std::make_shared<eng::gfx::Image>();
  std::string why;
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
  Pool::Get().Run([job, url, limits, http] {
    platform::HttpResponse r = http->Get(url, Options(limits));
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
  Pool::Get().Run([job, url, kind, limits, decoder, http] {
    platform::HttpResponse r = http->Get(url, Options(limits));
    if (!r.ok()) return Finish(*job, false, r.error);
    job->bytes = std::move(r.body);
    std::string why = CheckCreative(*job, kind, decoder);
    Finish(*job, why.empty(), why);
  });
  return job;
}

std::shared_ptr<Job> LoadCachedImage(const std::string& path, const FetchLimits& limits,
                                     const platform::IImageDecoder* decoder) {
  auto job = std::make_shared<Job>();
  Pool::Get().Run([job, path, limits, decoder] {
    std::optional<std::string> bytes = ReadFile(path, static_cast<size_t>(limits.maxBytes));
    if (!bytes) return Finish(*job, false, "cannot read " + path);
    job->bytes = std::move(*bytes);
    std::string why = CheckCreative(*job, CreativeType::Image, decoder);
    Finish(*job, why.empty(), why);
  });
  return job;
}

void WaitForRequests() { Pool::Get().WaitIdle(); }

}  // namespace game::promo
