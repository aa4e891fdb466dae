#pragma once
// Background fetches of the more-games panel: the feed text and the
// creatives' bytes. A request runs on a small worker pool of its own (the
// frame loop never waits on the network or the disk) and reports through a
// shared Job the caller's routine polls: `done` turns true exactly once, then
// the other fields are the caller's.
//
// Creatives are checked on the worker: only http/https sources are fetched,
// bodies are capped and timed out by the HTTP client, and a body that is not
// the kind the entry announced is refused. Images are decoded there too, so
// the main thread only hands the texture to the slot.
#include <atomic>
#include <memory>
#include <string>

#include "engine/gfx2d/Image.h"
#include "game/services/promo/AppPromotion.h"

namespace platform {
class IImageDecoder;
}

namespace game::promo {

struct Job {
  std::atomic<bool> done{false};
  bool ok = false;
  std::string error;                         // what failed, for the log
  std::string bytes;                         // the body or file content when ok
  std::shared_ptr<eng::gfx::Image> texture;  // the decoded image (image jobs)
};

struct FetchLimits {
  double timeoutSeconds = 10;
  int64_t maxBytes = 1 << 20;
};

// GET of a text (the feed).
std::shared_ptr<Job> FetchText(const std::string& url, const FetchLimits& limits);
// GET of a creative of `kind`; image kinds are decoded with `decoder` (which
// must outlive the job or StopRequests).
std::shared_ptr<Job> FetchCreative(const std::string& url, CreativeType kind, const FetchLimits& limits,
                                   const platform::IImageDecoder* decoder);
// A cached image file, read and decoded.
std::shared_ptr<Job> LoadCachedImage(const std::string& path, const FetchLimits& limits,
                                     const platform::IImageDecoder* decoder);

// Whether a creative URL may be fetched or streamed at all.
bool IsFetchableUrl(std::string_view url);

// Blocks until no request is queued or running (tests).
void WaitForRequests();

// Shut-down of the run (before the platform's services go): cancels every
// queued and running request, waits at most 100 ms for the workers, and
// makes sure no request touches a decoder it was given from then on (a
// request still in its transfer then ends on its own, reaching nothing of the
// run). Requests made afterwards start a new pool. A job stopped here may
// never turn done: its owner is going too.
void StopRequests();

}  // namespace game::promo
