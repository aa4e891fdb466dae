/*
 * Simulates a two-step review flow in which a successful request opens a ticket and a launch
 * spends it. Both calls fix their outcome at once and deliver it through After. Changing the
 * outcome fields later does not alter an answer already under way.
 */
#include "platform/desktop/DesktopReviewService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace platform {

void DesktopReviewService::After(int frames, std::function<void()> fn) {
  if (neverComplete) return;
  eng::Engine* e = eng::Engine::TryGet();
  if (!e) {
    fn();
    return;
  }
  if (frames <= 1) {
    e->Post(std::move(fn));
    return;
  }
  // A latency of 3 posts After(2), then After(1), then `fn`: three posts in all.
  e->Post([this, frames, fn = std::move(fn)]() mutable { After(frames - 1, std::move(fn)); });
}

void DesktopReviewService::RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewTicket)> done) {
  ++requests;
  ReviewErrorCode outcome = requestOutcome;
  ReviewTicket ticket;
  if (outcome == ReviewErrorCode::NoError) {
    ticket.id = nextTicket_++;
    openTicket_ = ticket.id;
  }
  After(latencyFrames, [done = std::move(done), outcome, ticket] {
    if (done) done(outcome, ticket);
  });
}

void DesktopReviewService::LaunchReviewFlow(ReviewTicket ticket, std::function<void(ReviewErrorCode)> done) {
  ++launches;
  ReviewErrorCode outcome = launchOutcome;
  if (ticket.id == 0 || ticket.id != openTicket_) outcome = ReviewErrorCode::InternalError;
  // A launch spends the open ticket even when it fails, so another try needs a new request.
  openTicket_ = 0;
  if (outcome == ReviewErrorCode::NoError) eng::Log::Info("In-app review sheet shown");
  After(latencyFrames, [done = std::move(done), outcome] {
    if (done) done(outcome);
  });
}

}  // namespace platform
