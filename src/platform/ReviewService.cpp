/*
 * Gives each review error code a fixed name.
 */
#include "platform/ReviewService.h"

namespace platform {

const char* ReviewErrorName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewErrorCode::NetworkError: return "NetworkError";
    case ReviewErrorCode::InternalError: return "InternalError";
    case ReviewErrorCode::Timeout: return "Timeout";
  }
  // Reached only by a value outside the enum, since the cases cover every named code.
  return "Unknown";
}

}  // namespace platform
