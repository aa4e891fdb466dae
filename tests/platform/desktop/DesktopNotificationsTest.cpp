#include "platform/desktop/DesktopNotifications.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "TempDir.h"
#include "engine/core/Log.h"

namespace {

using platform::DesktopNotifications;
using platform::NotificationStatus;

struct NotificationsTest : ::testing::Test {
  eng::Engine engine;
  platform::MainLoop loop{engine};
  TempDir dir;
  std::time_t now = 1'800'000'000;

  std::unique_ptr<DesktopNotifications> Open(platform::NotificationSettings s = {}) {
    auto n = std::make_unique<DesktopNotifications>(loop, platform::ServiceFiles(dir.path.string()), s,
                                                    [this] { return now; });
    return n;
  }
  static platform::Notification At(std::time_t t, const char* title = "Come back") {
    return {title, "The monsters are back", "icon_small", "icon_large", t};
  }
  static platform::NotificationChannel Channel() {
    platform::NotificationChannel c;
    c.Id = "channel_open_app";
    c.Name = "Open App Channel";
    c.Description = "Open App notifications";
    return c;
  }
};

// The schedule and its channels outlive the run; statuses follow the clock.
TEST_F(NotificationsTest, ScheduleSurvivesRunsAndStatusesFollowTheClock) {
  int id = 0, other = 0;
  {
    auto n = Open();
    EXPECT_EQ(n->SendNotification(At(now + 100), "channel_open_app"), 0) << "no such channel yet";
    n->RegisterNotificationChannel(Channel());
    id = n->SendNotification(At(now + 100), "channel_open_app");
    other = n->SendNotification(At(now + 50), "channel_open_app");
    EXPECT_GT(id, 0);
    EXPECT_NE(id, other);
    n->CancelNotification(other);
  }
  auto n = Open();
  EXPECT_EQ(n->channels().count("channel_open_app"), 1u);
  EXPECT_EQ(n->CheckScheduledNotificationStatus(id), NotificationStatus::Scheduled);
  EXPECT_EQ(n->CheckScheduledNotificationStatus(other), NotificationStatus::Unknown);
  EXPECT_EQ(n->CheckScheduledNotificationStatus(0), NotificationStatus::Unknown);
  n->UpdateScheduledNotification(id, At(now + 200, "Updated"), "channel_open_app");
  EXPECT_EQ(n->entries().at(id).n.Title, "Updated");
  now += 200;
  EXPECT_EQ(n->CheckScheduledNotificationStatus(id), NotificationStatus::Delivered);
  n->UpdateScheduledNotification(id, At(now + 500, "Too late"), "channel_open_app");
  EXPECT_EQ(n->entries().at(id).n.Title, "Updated") << "a delivered one is not moved";
  EXPECT_GT(n->SendNotification(At(now + 1), "channel_open_app"), id) << "ids are never reused";

  auto blind =
      std::make_unique<DesktopNotifications>(loop, platform::ServiceFiles(dir.path.string()),
                                             platform::NotificationSettings{false, 0, 1}, [this] { return now; });
  EXPECT_EQ(blind->CheckScheduledNotificationStatus(id), NotificationStatus::Unavailable);
}

// A delivery is logged once, while the game runs; one that fell due while
// it was not running is not reported as new.
TEST_F(NotificationsTest, DeliveriesAreLoggedOnceWhileRunning) {
  {
    auto n = Open();
    n->RegisterNotificationChannel(Channel());
    n->SendNotification(At(now - 10, "Missed"), "channel_open_app");
  }
  eng::LogCapture log;
  auto n = Open();
  n->SendNotification(At(now + 2, "Soon"), "channel_open_app");
  engine.RunFrames(60);
  EXPECT_EQ(log.CountContaining("notification delivered"), 0u);
  now += 3;
  engine.RunFrames(65);
  EXPECT_EQ(log.CountContaining("notification delivered on channel_open_app: Soon"), 1u);
  engine.RunFrames(130);
  EXPECT_EQ(log.CountContaining("notification delivered"), 1u);
}

// What cannot be read is logged and kept aside; the service starts empty
// and writes a good store again.
TEST_F(NotificationsTest, AnUnreadableStoreIsKeptAsideAndReplaced) {
  const char* bad[] = {"not json", R"({"nextId": 3, "channels": [], "notifications": [{"id": 7}]})",
                       R"({"nextId": 2, "channels": [], "notifications": [{"id": 5, "channel": "c", "title": "t",
                          "text": "x", "smallIcon": "s", "largeIcon": "l", "fireTime": 1}]})",
                       R"([])"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    std::filesystem::remove(dir / (std::string(DesktopNotifications::kStoreFile) + ".corrupt"));
    dir.Write(DesktopNotifications::kStoreFile, text);
    eng::LogCapture log;
    auto n = Open();
    EXPECT_TRUE(n->entries().empty());
    EXPECT_EQ(log.CountContaining("cannot be read; kept aside", eng::LogLevel::Error), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir / (std::string(DesktopNotifications::kStoreFile) + ".corrupt")));
    n->RegisterNotificationChannel(Channel());
    EXPECT_EQ(n->SendNotification(At(now + 5), "channel_open_app"), 1);
    auto again = Open();
    EXPECT_EQ(again->entries().size(), 1u);
  }
}

// A counter stored at the int limit (nextId INT_MAX) overflowed into negative
// ids: new notifications take the lowest free ids instead, which stay
// distinct and load again.
TEST_F(NotificationsTest, IdsAtTheIntLimitGoOnWithFreeIds) {
  {
    auto n = Open();
    n->RegisterNotificationChannel(Channel());
    n->SendNotification(At(now + 5), "channel_open_app");  // id 1
  }
  std::ifstream in(dir / DesktopNotifications::kStoreFile);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_EQ(j.value("nextId", 0), 2);
  j["nextId"] = INT_MAX;
  dir.Write(DesktopNotifications::kStoreFile, j.dump());
  std::vector<int> ids;
  {
    auto n = Open();
    ASSERT_EQ(n->entries().size(), 1u);
    for (int i = 0; i < 3; ++i) ids.push_back(n->SendNotification(At(now + 10 + i), "channel_open_app"));
  }
  EXPECT_EQ(ids, (std::vector<int>{2, 3, 4}));
  auto again = Open();
  EXPECT_EQ(again->entries().size(), 4u);
}

}  // namespace
