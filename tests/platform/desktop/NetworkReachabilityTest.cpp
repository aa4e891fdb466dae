/*
 * Checks that a forced mode alone decides the answer, and that Auto agrees with the interface
 * check whatever network the test machine has.
 */
#include "platform/desktop/DesktopNetworkReachability.h"

#include <gtest/gtest.h>

namespace {

using platform::DesktopNetworkReachability;
using platform::ReachabilityMode;

TEST(NetworkReachability, ModeForcesTheAnswerAndAutoAsksTheSystem) {
  DesktopNetworkReachability n(ReachabilityMode::Offline);
  EXPECT_FALSE(n.IsReachable());
  n.SetMode(ReachabilityMode::Online);
  EXPECT_TRUE(n.IsReachable());
  n.SetMode(ReachabilityMode::Auto);
  EXPECT_EQ(n.IsReachable(), DesktopNetworkReachability::HasNonLoopbackInterfaceUp());
}

}  // namespace
