#pragma once
// The review service the game uses: the one installed with the platform's
// services, else a shared desktop stand-in.
#include "platform/ReviewService.h"

namespace platform {

class InAppReview {
 public:
  static IReviewService& Service();
};

}  // namespace platform
