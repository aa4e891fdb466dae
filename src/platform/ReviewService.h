#pragma once
// The store's in-app review sheet: request the review flow (yields a ticket
// or an error), then launch it with the ticket (yields success or an error).
// Both complete asynchronously, on the main thread, on a later frame.
#include <functional>

namespace platform {

enum class ReviewErrorCode {
  NoError = 0,
  PlayStoreNotFound = 1,
  NetworkError = 2,
  InternalError = 3,
  Timeout = 4,
};
const char* ReviewErrorName(ReviewErrorCode code);

// Proof that a review flow may be launched; one launch per ticket.
struct ReviewTicket {
  int id = 0;
};

class IReviewService {
 public:
  virtual ~IReviewService() = default;
  virtual void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewTicket)> done) = 0;
  virtual void LaunchReviewFlow(ReviewTicket ticket, std::function<void(ReviewErrorCode)> done) = 0;
};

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
