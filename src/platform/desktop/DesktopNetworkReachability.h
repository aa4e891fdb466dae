#pragma once
// The desktop answer to whether the internet can be reached.
#include "platform/NetworkReachability.h"
#include "platform/Settings.h"

namespace platform {

// Reads the interfaces of this machine: reachable when one that is not the
// loopback is up and running with an IPv4 or IPv6 address. A setting (or a
// test) can force the answer.
class DesktopNetworkReachability final : public INetworkReachability {
 public:
  explicit DesktopNetworkReachability(ReachabilityMode mode = ReachabilityMode::Auto) : mode_(mode) {}
  NetworkReachability Reachability() const override;
  void SetMode(ReachabilityMode mode) { mode_ = mode; }
  ReachabilityMode mode() const { return mode_; }

  // The operating system's answer, ignoring the mode.
  static bool HasNonLoopbackInterfaceUp();

 private:
  ReachabilityMode mode_;
};

}  // namespace platform
