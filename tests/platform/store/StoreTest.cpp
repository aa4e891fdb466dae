/*
 * Tests the store-facing services: which links reach the system's opener, how a review is
 * requested and then launched, and what vibration does without a device. The link tests install a
 * recording opener in the global service set and compare what it received with what StoreLink
 * reported. Review answers come through callbacks on later frames, so those tests step the engine
 * between a call and its checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopReviewService.h"
#include "platform/desktop/store/SdlVibration.h"
#include "platform/store/InAppReview.h"
#include "platform/store/StoreLink.h"

namespace {

using platform::OpenLinkResult;
using platform::StoreLink;

// Keeps each URL it is given, in order. Setting answer to false plays a system that declines to
// open a link.
class RecordingOpener : public platform::IUrlOpener {
 public:
  std::vector<std::string> opened;
  bool answer = true;
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return answer;
  }
};

class Links : public ::testing::Test {
 protected:
  // Installs the services with this opener (or none).
  void Install(platform::IUrlOpener* o, bool opensMarketLinks = false) {
    // Starts from a fresh set each time, so a second Install within a test replaces the opener and
    // the market flag together.
    platform::PlatformServices s;
    s.urlOpener = o;
    s.opensMarketLinks = opensMarketLinks;
    platform::Platform::Install(s);
  }
  void SetUp() override { Install(&opener); }
  void TearDown() override { platform::Platform::Uninstall(); }
  RecordingOpener opener;
};

TEST_F(Links, OnlyStoreAndHttpsLinksReachTheOpener) {
  struct Case {
    const char* link;
    OpenLinkResult result;
    const char* opened;  // what the opener got, or null
  };
  // Market links are rewritten to the store's web page here, because the fixture installs an
  // opener that does not take them directly. The refused ones cover other schemes, a space, a user
  // name before the host, a missing host, and a package id that is empty or holds other
  // characters.
  const Case cases[] = {
      {"market://details?id=com.example.game", OpenLinkResult::Opened,
       "https://play.google.com/store/apps/details?id=com.example.game"},
      {"https://example.com/promo?id=3", OpenLinkResult::Opened, "https://example.com/promo?id=3"},
      {"http://example.com/", OpenLinkResult::Refused, nullptr},
      {"file:///etc/passwd", OpenLinkResult::Refused, nullptr},
      {"javascript:alert(1)", OpenLinkResult::Refused, nullptr},
      {"/usr/bin/xterm", OpenLinkResult::Refused, nullptr},
      {"https://example.com/a b", OpenLinkResult::Refused, nullptr},
      {"https://evil@example.com/", OpenLinkResult::Refused, nullptr},
      {"https:///nohost", OpenLinkResult::Refused, nullptr},
      {"market://details?id=com.x;rm -rf", OpenLinkResult::Refused, nullptr},
      {"market://details?id=", OpenLinkResult::Refused, nullptr},
      {"", OpenLinkResult::Refused, nullptr},
  };
  for (const Case& c : cases) {
    // One opener serves all the cases, so links recorded by the previous case have to go first.
    opener.opened.clear();
    eng::LogCapture log;
    EXPECT_EQ(StoreLink::Open(c.link), c.result) << c.link;
    if (c.opened) {
      EXPECT_EQ(opener.opened, std::vector<std::string>{c.opened}) << c.link;
    } else {
      EXPECT_TRUE(opener.opened.empty()) << c.link;
    }
    if (c.result == OpenLinkResult::Refused) {
      EXPECT_EQ(log.CountContaining("Refused", eng::LogLevel::Warning), 1u);
    }
  }
}

TEST_F(Links, APhoneStoreTakesMarketLinksAsTheyAre) {
  // Replaces the set installed by SetUp, this time with market links allowed, so the link arrives
  // without being rewritten to https.
  Install(&opener, true);
  EXPECT_EQ(StoreLink::Open(StoreLink::MarketLink("com.example.game")), OpenLinkResult::Opened);
  EXPECT_EQ(opener.opened, std::vector<std::string>{"market://details?id=com.example.game"});
}

TEST_F(Links, WithoutAnOpenerValidLinksAreLoggedAndASystemRefusalIsReported) {
  Install(nullptr);
  eng::LogCapture log;
  EXPECT_EQ(StoreLink::Open("market://details?id=com.example.game"), OpenLinkResult::Logged);
  EXPECT_EQ(log.CountContaining("com.example.game"), 1u);
  Install(&opener);
  // Here the link is valid and is handed over, but the opener says no. That gives Failed, which is
  // distinct from Refused, where the opener is not called at all.
  opener.answer = false;
  EXPECT_EQ(StoreLink::Open("https://example.com/"), OpenLinkResult::Failed);
}

class Review : public ::testing::Test {
 protected:
  Review() {
    engine.SetBuildList({{"Main", nullptr}});
    engine.LoadSceneImmediate(0);
  }
  eng::Engine engine;
  platform::DesktopReviewService review;
};

TEST_F(Review, RequestThenLaunchCompleteOnLaterFramesAndATicketServesOnce) {
  // Starts as an error, so NoError below can only have come from the callback.
  platform::ReviewErrorCode got = platform::ReviewErrorCode::InternalError;
  platform::ReviewTicket ticket;
  review.RequestReviewFlow([&](platform::ReviewErrorCode e, platform::ReviewTicket t) {
    got = e;
    ticket = t;
  });
  EXPECT_EQ(ticket.id, 0) << "never inside the call";
  engine.Frame();
  ASSERT_EQ(got, platform::ReviewErrorCode::NoError);
  ASSERT_NE(ticket.id, 0);
  std::vector<platform::ReviewErrorCode> launches;
  review.LaunchReviewFlow(ticket, [&](platform::ReviewErrorCode e) { launches.push_back(e); });
  // Both launches use the same ticket before a frame runs. The first spends it and the second gets
  // InternalError, with the answers arriving in call order.
  review.LaunchReviewFlow(ticket, [&](platform::ReviewErrorCode e) { launches.push_back(e); });
  engine.Frame();
  EXPECT_EQ(launches, (std::vector<platform::ReviewErrorCode>{platform::ReviewErrorCode::NoError,
                                                              platform::ReviewErrorCode::InternalError}));
}

TEST_F(Review, WithNothingInstalledTheFrontAnswersNoStoreOnALaterFrame) {
  platform::Platform::Uninstall();
  platform::IReviewService& front = platform::InAppReview::Service();
  std::vector<platform::ReviewErrorCode> got;
  front.RequestReviewFlow([&](platform::ReviewErrorCode e, platform::ReviewTicket t) {
    got.push_back(e);
    EXPECT_EQ(t.id, 0) << "no ticket without a store";
  });
  front.LaunchReviewFlow({}, [&](platform::ReviewErrorCode e) { got.push_back(e); });
  EXPECT_TRUE(got.empty()) << "never inside the call";
  engine.Frame();
  EXPECT_EQ(got, (std::vector<platform::ReviewErrorCode>{platform::ReviewErrorCode::PlayStoreNotFound,
                                                         platform::ReviewErrorCode::PlayStoreNotFound}));
  // An installed service takes over from the stand-in at once.
  platform::PlatformServices s;
  s.review = &review;
  platform::ScopedPlatformServices installed(s);
  // The guard removes this set at the end of the test body, before the fixture destroys the review
  // service it points to.
  EXPECT_EQ(&platform::InAppReview::Service(), &review);
}

TEST_F(Review, SetOutcomesAreReported) {
  review.requestOutcome = platform::ReviewErrorCode::NetworkError;
  // With a latency of 3, two frames must leave the callback pending and the third must deliver it.
  review.latencyFrames = 3;
  // Differs from the outcome set above, so the name compared at the end has to come from the
  // callback.
  platform::ReviewErrorCode got = platform::ReviewErrorCode::NoError;
  bool done = false;
  review.RequestReviewFlow([&](platform::ReviewErrorCode e, platform::ReviewTicket) {
    got = e;
    done = true;
  });
  engine.Frame();
  engine.Frame();
  EXPECT_FALSE(done);
  engine.Frame();
  EXPECT_TRUE(done);
  EXPECT_STREQ(platform::ReviewErrorName(got), "NetworkError");
}

TEST(Vibration, WithoutADeviceARequestIsALoggedNoOp) {
  platform::SdlVibration v;  // not opened: no device
  eng::LogCapture log;
  v.Vibrate(40);
  // The request is counted even though there is no device to run it, and the log line carries the
  // duration asked for.
  EXPECT_EQ(v.requests, 1);
  EXPECT_FALSE(v.hasDevice());
  EXPECT_EQ(log.CountContaining("40 ms"), 1u);
}

}  // namespace
