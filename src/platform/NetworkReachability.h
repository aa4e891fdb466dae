#pragma once
// Whether the device can reach the internet at the moment.

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class INetworkReachability {
 public:
  virtual ~INetworkReachability() = default;
  // Asked each time; it can change at any moment.
  virtual NetworkReachability Reachability() const = 0;
  bool IsReachable() const { return Reachability() != NetworkReachability::NotReachable; }
};

}  // namespace platform
