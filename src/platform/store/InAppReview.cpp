/*
 * Looks up the installed service on each call, so one installed later takes over from the
 * fallback.
 */
#include "platform/store/InAppReview.h"

#include "platform/Platform.h"

namespace platform {

IReviewService& InAppReview::Service() {
  static DesktopReviewService desktop;
  IReviewService* installed = Platform::Review();
  return installed ? *installed : desktop;
}

}  // namespace platform
