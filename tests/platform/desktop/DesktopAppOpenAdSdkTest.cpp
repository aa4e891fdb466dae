#include "platform/desktop/DesktopAppOpenAdSdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AppLifecycle.h"

namespace {

using platform::AppOpenSettings;
using platform::DesktopAppOpenAdSdk;

// Both units are well formed; they differ only so that one can be listed as never filling and the
// requests of each can be counted apart.
const std::string kUnit = "ca-app-pub-1234567890123456/1234567890";
const std::string kDry = "ca-app-pub-6543210987654321/0987654321";

// Listeners and load callbacks capture the fixture, and an ad kept here can outlive the SDK that
// loaded it.
struct AppOpenSdkTest : ::testing::Test {
  eng::Engine engine;
  platform::MainLoop loop{engine};
  std::vector<std::string> log;
  std::shared_ptr<platform::IAppOpenAd> ad;

  AppOpenSettings Settings() {
    AppOpenSettings s;
    s.adUnitId1 = kUnit;
    s.initDelaySeconds = 0.5;
    s.loadLatencySeconds = 1;
    s.adSeconds = 2;
    // Failures take these in turn, so the first failed load reports 3 and the second 2.
    s.loadFailureCodes = {3, 2};
    s.noFillUnits = {kDry};
    return s;
  }
  // Turns seconds into frames at 60 a second. The added half rounds to the nearest frame, since a
  // product such as 2.3 * 60 can fall just under 138 and would lose a frame when cut to an int.
  void Seconds(double s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5)); }
  void Load(DesktopAppOpenAdSdk& sdk, const std::string& unit) {
    sdk.Load(unit, platform::ScreenOrientation::Portrait, {}, [this](auto loaded, const platform::AppOpenAdError* e) {
      if (e)
        log.push_back("failed " + std::to_string(e->Code) + " " + e->GetMessage());
      else
        log.push_back("loaded");
      // Keeps the ad alive after the callback returns. A failed load brings no ad and leaves the
      // earlier one in place.
      if (loaded) ad = loaded;
    });
  }
  // Must be called before Show, or the events go unheard. Opened and closed also note whether the
  // app was paused at that moment, which pins the order of the pause and the event.
  void Listen(platform::IAppOpenAd& a) {
    a.OnAdFullScreenContentOpened.Add([this] { log.push_back(std::string("opened") + (paused() ? " paused" : "")); });
    a.OnAdImpressionRecorded.Add([this] { log.push_back("impression"); });
    a.OnAdPaid.Add(
        [this](const platform::AdValue& v) { log.push_back("paid " + v.CurrencyCode + std::to_string(v.Value)); });
    a.OnAdFullScreenContentClosed.Add([this] { log.push_back(std::string("closed") + (paused() ? " paused" : "")); });
    a.OnAdFullScreenContentFailed.Add(
        [this](const platform::AppOpenAdError& e) { log.push_back("present_failed " + std::to_string(e.Code)); });
  }
  bool paused() { return engine.lifecycle().paused(); }
};

// Nothing answers inside the call; loads take their latency and fail with
// the configured codes in turn; a dry unit never fills.
TEST_F(AppOpenSdkTest, LoadsAnswerLaterWithTheConfiguredOutcome) {
  DesktopAppOpenAdSdk sdk(loop, Settings());
  bool initialised = false;
  sdk.Initialize([&] { initialised = true; });
  EXPECT_FALSE(initialised);
  Seconds(0.6);
  EXPECT_TRUE(initialised);

  // The first two take the configured codes, 3 then 2. The malformed unit gets 1, its own error,
  // and it too is answered later and not inside the call.
  Load(sdk, kDry);
  Load(sdk, kDry);
  Load(sdk, "not-a-unit");
  EXPECT_TRUE(log.empty());
  // The latency is 1 s: nothing has come after 0.9 s, and after 1.1 s all three answers are in, in
  // the order of the calls.
  Seconds(0.9);
  EXPECT_TRUE(log.empty());
  Seconds(0.2);
  EXPECT_EQ(log,
            (std::vector<std::string>{"failed 3 No fill.", "failed 2 Network error.", "failed 1 Invalid request."}));
  log.clear();
  Load(sdk, kUnit);
  Seconds(1.1);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded"}));
  EXPECT_EQ(sdk.LoadRequests(kDry), 2);
}

// A long run keeps only the latest loads in the log, but counts them all.
TEST_F(AppOpenSdkTest, LoadLogKeepsTheLatestLoadsAndCountsEvery) {
  DesktopAppOpenAdSdk sdk(loop, Settings());
  const size_t n = 3 * DesktopAppOpenAdSdk::kLoadLogSize;
  // Only the last load is for kUnit, so it must be at the back of the log, with a kDry load at the
  // front. No frame runs, so the loads are counted when asked for and not when answered.
  for (size_t i = 0; i < n; ++i) Load(sdk, i + 1 == n ? kUnit : kDry);
  ASSERT_EQ(sdk.loadLog().size(), DesktopAppOpenAdSdk::kLoadLogSize);
  EXPECT_EQ(sdk.loadLog().front(), kDry);
  EXPECT_EQ(sdk.loadLog().back(), kUnit);
  EXPECT_EQ(sdk.LoadRequests(kDry), static_cast<int>(n - 1));
  EXPECT_EQ(sdk.LoadRequests(kUnit), 1);
}

// A shown ad covers the app until it is closed, reports opened, impression
// and paid, and closes only once its countdown allows; it shows once.
TEST_F(AppOpenSdkTest, AShowCoversTheAppAndAnAdShowsOnce) {
  AppOpenSettings s = Settings();
  s.viewerPolicy = platform::ViewerPolicy::Interactive;
  // Reported unchanged as the paid value, so the log line reads "paid USD4000".
  s.paidMicros = 4000;
  DesktopAppOpenAdSdk sdk(loop, s);
  Load(sdk, kUnit);
  Seconds(1.1);
  ASSERT_TRUE(ad);
  Listen(*ad);
  log.clear();
  // Show only asks for the ad; the three events come together in the next frame, with the app
  // already paused at the first.
  ad->Show();
  EXPECT_TRUE(log.empty());
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"opened paused", "impression", "paid USD4000"}));
  ASSERT_TRUE(sdk.CurrentAd());
  sdk.Close();  // too early: the countdown runs
  // The 2 s countdown has run out, but an interactive ad stays up at zero until Close is called.
  Seconds(2.1);
  EXPECT_TRUE(sdk.CurrentAd());
  EXPECT_EQ(sdk.CurrentAd()->secondsLeft, 0);
  // This takes the ad off the screen at once, while the closed event waits for the next frame.
  sdk.Close();
  EXPECT_FALSE(sdk.CurrentAd());
  engine.Frame();
  EXPECT_EQ(log.back(), "closed");  // the game is back before it hears of the close
  EXPECT_FALSE(paused());

  log.clear();
  // The same ad object is used again on purpose: it answers with an error to the same listeners,
  // and shows() stays at 1 because a refused show is not counted.
  ad->Show();
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"present_failed " + std::to_string(platform::kAppOpenErrorAlreadyUsed)}));
  EXPECT_EQ(sdk.shows(), 1);
}

// Headless viewer policies end the ad by themselves.
TEST_F(AppOpenSdkTest, HeadlessViewersEndTheAd) {
  struct Case {
    platform::ViewerPolicy policy;
    double endsAfter;
  };
  // The ad lasts 2 s, so WatchToEnd ends at 2 and CloseEarly at closeAfterSeconds, 1.
  for (const Case& c : {Case{platform::ViewerPolicy::WatchToEnd, 2.0}, Case{platform::ViewerPolicy::CloseEarly, 1.0}}) {
    AppOpenSettings s = Settings();
    s.viewerPolicy = c.policy;
    s.closeAfterSeconds = 1.0;
    DesktopAppOpenAdSdk sdk(loop, s);
    // Drops the ad of the round before, so that the check below can only pass on one loaded by
    // this SDK.
    ad.reset();
    Load(sdk, kUnit);
    Seconds(1.1);
    ASSERT_TRUE(ad);
    ad->Show();
    // The end is bracketed by 0.1 s on each side: for 2.0 the ad is still up at 1.9 s and gone at
    // 2.1 s.
    Seconds(c.endsAfter - 0.1);
    EXPECT_TRUE(sdk.CurrentAd());
    Seconds(0.2);
    EXPECT_FALSE(sdk.CurrentAd());
    EXPECT_FALSE(paused());
  }
}

}  // namespace
