/*
 * Answers whether the machine looks connected: a forced mode decides alone, and only Auto asks the
 * operating system for its interfaces.
 */
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/desktop/DesktopNetworkReachability.h"

namespace platform {

bool DesktopNetworkReachability::HasNonLoopbackInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    // getifaddrs may list an interface without an address, so the pointer is tested before its
    // family is read.
    if (!a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = a->ifa_flags;
    // An interface can be switched on (IFF_UP) yet not operational (IFF_RUNNING), so both flags
    // are required.
    if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
    found = true;
  }
  freeifaddrs(list);
  return found;
}

NetworkReachability DesktopNetworkReachability::Reachability() const {
  switch (mode_) {
    case ReachabilityMode::Online: return NetworkReachability::ReachableViaLocalAreaNetwork;
    case ReachabilityMode::Offline: return NetworkReachability::NotReachable;
    case ReachabilityMode::Auto: break;
  }
  return HasNonLoopbackInterfaceUp() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                     : NetworkReachability::NotReachable;
}

}  // namespace platform
