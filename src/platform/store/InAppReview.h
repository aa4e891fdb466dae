#pragma once
// The review service the game uses: the one installed with the platform's
// services, else one that answers every request with PlayStoreNotFound.
#include "platform/ReviewService.h"

namespace platform {

class InAppReview {
 public:
  static IReviewService& Service();
};

}  // namespace platform
