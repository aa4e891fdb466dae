#pragma once
#include <functional>

#include "platform/ReviewService.h"

namespace platform {

// Desktop stand-in: answers after `latencyFrames` frames (posted on the
// engine's main loop) with the outcomes set here, and counts the calls. A
// launch with a ticket it did not hand out, or one already used, fails with
// InternalError, as the store does.
class DesktopReviewService final : public IReviewService {
 public:
  ReviewErrorCode requestOutcome = ReviewErrorCode::NoError;
  ReviewErrorCode launchOutcome = ReviewErrorCode::NoError;
  int latencyFrames = 1;
  bool neverComplete = false;  // a flow that hangs (the caller's time-out covers it)

  int requests = 0;
  int launches = 0;

  void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewTicket)> done) override;
  void LaunchReviewFlow(ReviewTicket ticket, std::function<void(ReviewErrorCode)> done) override;

 private:
  void After(int frames, std::function<void()> fn);
  int nextTicket_ = 1;
  int openTicket_ = 0;
};

}  // namespace platform
