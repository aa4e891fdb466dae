#include "platform/store/InAppReview.h"

#include "engine/core/Engine.h"
#include "platform/Platform.h"

namespace platform {
namespace {

// What a device without a store answers: no store, on a later frame (the
// caller's flow is the same as for any other error).
class NoStoreReview final : public IReviewService {
 public:
  void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewTicket)> done) override {
    Later([done = std::move(done)] {
      if (done) done(ReviewErrorCode::PlayStoreNotFound, ReviewTicket{});
    });
  }
  void LaunchReviewFlow(ReviewTicket, std::function<void(ReviewErrorCode)> done) override {
    Later([done = std::move(done)] {
      if (done) done(ReviewErrorCode::PlayStoreNotFound);
    });
  }

 private:
  static void Later(std::function<void()> fn) {
    if (eng::Engine* e = eng::Engine::TryGet())
      e->Post(std::move(fn));
    else
      fn();
  }
};

}  // namespace

IReviewService& InAppReview::Service() {
  static NoStoreReview none;
  IReviewService* installed = Platform::Review();
  return installed ? *installed : none;
}

}  // namespace platform
