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

}  // namespace platform
