#pragma once
// Whether the device can reach the internet at the moment.
#include <optional>

#include "platform/Settings.h"

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class INetworkReachability {
 public:
  virtual ~INetworkReachability() = default;
  // Asked each time; it can change at any moment.
  virtual NetworkReachability Reachability() const = 0;
  bool IsReachable() const { return Reachability() != NetworkReachability::NotReachable; }
};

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
