/*
 * Checks that attribution events wait until the SDK is started with a well-formed key, then land
 * in a file in the order they were sent, and that the device id is read back by a later instance.
 * The last test covers the file helper below it, which refuses names that could lead out of its
 * directory.
 */
#include "platform/desktop/DesktopAttribution.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TempDir.h"

namespace {

using platform::DesktopAttribution;

struct AttributionFixture : ::testing::Test {
  eng::Engine engine;
  platform::MainLoop loop{engine};
  TempDir dir;
  // Each call opens the same directory, so two services built from it share their stored files.
  platform::ServiceFiles Data() { return platform::ServiceFiles(dir.path.string()); }
};

TEST_F(AttributionFixture, DeviceIdIsKeptAndEventsWaitForTheStart) {
  std::string first;
  {
    DesktopAttribution a(loop, Data());
    first = a.GetDeviceId();
    a.InitSdk(std::string(22, 'K'));
    // Sent before StartSdk, so it is held and written at the start, ahead of the later event.
    a.SendEvent("event_video_reward_clicked", {{"clicked_video", "clicked_video"}});
    EXPECT_TRUE(dir.Lines(DesktopAttribution::kEventsFile).empty());
    a.StartSdk();
    a.SendEvent("event_interstitial_ad_impression", {});
  }
  auto lines = dir.Lines(DesktopAttribution::kEventsFile);
  ASSERT_EQ(lines.size(), 2u);
  auto j = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(j["name"], "event_video_reward_clicked");
  EXPECT_EQ(j["values"]["clicked_video"], "clicked_video");
  EXPECT_EQ(j["device_id"], first);
  EXPECT_EQ(first.size(), 33u);
  DesktopAttribution again(loop, Data());
  EXPECT_EQ(again.GetDeviceId(), first);
}

TEST_F(AttributionFixture, MalformedKeyReportsNothing) {
  DesktopAttribution a(loop, Data());
  std::string failure;
  a.InitSdk("short", {}, [&](const std::string& e) { failure = e; });
  // The key was refused, so starting has no effect and the event below leaves no line.
  a.StartSdk();
  a.SendEvent("event_interstitial_ad_clicked", {});
  engine.Frame();
  EXPECT_FALSE(a.started());
  EXPECT_FALSE(failure.empty());
  EXPECT_TRUE(dir.Lines(DesktopAttribution::kEventsFile).empty());
}

TEST(ServiceFiles, OnlyPlainFileNamesAreUsed) {
  TempDir dir;
  platform::ServiceFiles d(dir.path.string());
  // Reading, writing and path building must each refuse these.
  for (const char* bad : {"", ".", "..", "../escape", "sub/file", "/etc/passwd", "a\\b"}) {
    EXPECT_EQ(d.PathOf(bad), "") << bad;
    EXPECT_FALSE(d.WriteAtomic(bad, "x")) << bad;
    EXPECT_FALSE(d.Read(bad, 100)) << bad;
  }
  EXPECT_TRUE(d.WriteAtomic("ok.json", "{}"));
  EXPECT_EQ(d.Read("ok.json", 100).value_or(""), "{}");
}

}  // namespace
