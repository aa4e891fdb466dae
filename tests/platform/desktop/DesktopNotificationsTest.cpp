/*
 * Checks the desktop notification service: what it schedules, how statuses follow the wall clock,
 * when it logs a delivery, and how its store file survives restarts and damage. A restart is
 * played by building a new service over the same directory. Two kinds of time are kept apart:
 * frames run the loop, while the wall clock moves only when a test changes it. The later tests
 * write a damaged or odd store by hand, then check what is loaded, what is logged and what is kept
 * aside.
 */
#include "platform/desktop/DesktopNotifications.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace {

using platform::DesktopNotifications;
using platform::NotificationStatus;

// The installed clock reads now, so a test moves wall time by changing that member. The order of
// the members matters: now comes before the clock that reads it, and the clock before its
// installation.
struct NotificationsTest : ::testing::Test {
  eng::Engine engine;
  platform::MainLoop loop{engine};
  TempDir dir;
  std::time_t now = 1'800'000'000;
  eng::SecondsClock clock{now};
  eng::ScopedWallClock installed{clock};

  // Each call is one start of the game: it loads whatever the store in dir holds at that moment.
  std::unique_ptr<DesktopNotifications> Open(platform::NotificationSettings s = {}) {
    auto n = std::make_unique<DesktopNotifications>(loop, platform::ServiceFiles(dir.path.string()), s);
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
    // Zero stands for "not sent"; real ids start at 1.
    EXPECT_EQ(n->SendNotification(At(now + 100), "channel_open_app"), 0) << "no such channel yet";
    n->RegisterNotificationChannel(Channel());
    id = n->SendNotification(At(now + 100), "channel_open_app");
    other = n->SendNotification(At(now + 50), "channel_open_app");
    EXPECT_GT(id, 0);
    EXPECT_NE(id, other);
    // A cancelled id is forgotten, so the next run reports it as Unknown, the same as id 0, which
    // is never given out.
    n->CancelNotification(other);
  }
  auto n = Open();
  EXPECT_EQ(n->channels().count("channel_open_app"), 1u);
  EXPECT_EQ(n->CheckScheduledNotificationStatus(id), NotificationStatus::Scheduled);
  EXPECT_EQ(n->CheckScheduledNotificationStatus(other), NotificationStatus::Unknown);
  EXPECT_EQ(n->CheckScheduledNotificationStatus(0), NotificationStatus::Unknown);
  n->UpdateScheduledNotification(id, At(now + 200, "Updated"), "channel_open_app");
  EXPECT_EQ(n->entries().at(id).n.Title, "Updated");
  // Lands exactly on the updated fire time, so a notification counts as delivered from that second
  // on, not only after it.
  now += 200;
  EXPECT_EQ(n->CheckScheduledNotificationStatus(id), NotificationStatus::Delivered);
  n->UpdateScheduledNotification(id, At(now + 500, "Too late"), "channel_open_app");
  EXPECT_EQ(n->entries().at(id).n.Title, "Updated") << "a delivered one is not moved";
  EXPECT_GT(n->SendNotification(At(now + 1), "channel_open_app"), id) << "ids are never reused";

  // The same store, which has just answered Delivered for this id, answers Unavailable under these
  // settings.
  auto blind = std::make_unique<DesktopNotifications>(loop, platform::ServiceFiles(dir.path.string()),
                                                      platform::NotificationSettings{false, 0, 1});
  EXPECT_EQ(blind->CheckScheduledNotificationStatus(id), NotificationStatus::Unavailable);
}

// A delivery is logged once, while the game runs; one that fell due while
// it was not running is not reported as new.
TEST_F(NotificationsTest, DeliveriesAreLoggedOnceWhileRunning) {
  {
    auto n = Open();
    n->RegisterNotificationChannel(Channel());
    // Already due when sent. No frame runs in this scope, so its delivery is left for the next
    // start to find.
    n->SendNotification(At(now - 10, "Missed"), "channel_open_app");
  }
  // Captured from before the second start, so that a report of "Missed" while loading would be
  // counted too.
  eng::LogCapture log;
  auto n = Open();
  n->SendNotification(At(now + 2, "Soon"), "channel_open_app");
  // A second of frames with the wall clock standing still: nothing falls due, since fire times are
  // compared with the clock and not with frames.
  engine.RunFrames(60);
  EXPECT_EQ(log.CountContaining("notification delivered"), 0u);
  now += 3;
  // A little over a second of frames is enough for the service to notice the delivery. The 130
  // frames after it would show a second report.
  engine.RunFrames(65);
  EXPECT_EQ(log.CountContaining("notification delivered on channel_open_app: Soon"), 1u);
  engine.RunFrames(130);
  EXPECT_EQ(log.CountContaining("notification delivered"), 1u);
}

// What cannot be read is logged and kept aside; the service starts empty
// and writes a good store again.
TEST_F(NotificationsTest, AnUnreadableStoreIsKeptAsideAndReplaced) {
  // In turn: no JSON at all, a root that is not an object, a counter stored as text, channels of
  // the wrong type, and an unknown key. Each of these refuses the whole store, not just a part.
  const char* bad[] = {"not json", R"([])", R"({"nextId": "3", "channels": [], "notifications": []})",
                       R"({"nextId": 3, "channels": {}, "notifications": []})",
                       R"({"nextId": 3, "channels": [], "notifications": [], "extra": 1})"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Removes the copy left by the round before, so that the check below proves this round made
    // its own.
    std::filesystem::remove(dir / (std::string(DesktopNotifications::kStoreFile) + ".corrupt"));
    dir.Write(DesktopNotifications::kStoreFile, text);
    eng::LogCapture log;
    auto n = Open();
    EXPECT_TRUE(n->entries().empty());
    EXPECT_EQ(log.CountContaining("cannot be read; kept aside", eng::LogLevel::Error), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir / (std::string(DesktopNotifications::kStoreFile) + ".corrupt")));
    // The channels went with the old store, so one must be registered before sending. The ids
    // start again at 1.
    n->RegisterNotificationChannel(Channel());
    EXPECT_EQ(n->SendNotification(At(now + 5), "channel_open_app"), 1);
    // Opened while n is still alive, so the entry must already be in the file: the store is
    // written when a notification is sent, not when the service ends.
    auto again = Open();
    EXPECT_EQ(again->entries().size(), 1u);
  }
}

// A counter stored at the int limit (nextId INT_MAX) overflowed into negative
// ids: at the limit nothing more is sent, with a warning, and the store
// still loads.
TEST_F(NotificationsTest, IdsAtTheIntLimitStopInsteadOfWrapping) {
  {
    auto n = Open();
    n->RegisterNotificationChannel(Channel());
    n->SendNotification(At(now + 5), "channel_open_app");  // id 1
  }
  std::ifstream in(dir / DesktopNotifications::kStoreFile);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  // After id 1 was given out the counter stands at 2, so it names the next id and not the last
  // one.
  ASSERT_EQ(j.value("nextId", 0), 2);
  j["nextId"] = INT_MAX;
  dir.Write(DesktopNotifications::kStoreFile, j.dump());
  {
    auto n = Open();
    ASSERT_EQ(n->entries().size(), 1u);
    eng::LogCapture log;
    // Refused with 0, like a send to an unknown channel. The second try shows that the refusal
    // holds.
    EXPECT_EQ(n->SendNotification(At(now + 10), "channel_open_app"), 0);
    EXPECT_EQ(n->SendNotification(At(now + 11), "channel_open_app"), 0);
    EXPECT_GE(log.CountContaining("no notification ids left", eng::LogLevel::Warning), 1u);
  }
  auto again = Open();
  EXPECT_EQ(again->entries().size(), 1u);
}

// One bad entry (a wrong kind of value, an id out of range or twice) is
// dropped with one warning; the others stay, the file as it was is kept
// aside, and the next start reads the rewritten store without a word.
TEST_F(NotificationsTest, ABadEntryIsDroppedAndTheRestKept) {
  // Has no deliveryLogged, so that field may be left out; when present it must be a boolean, as
  // the first four bad entries show.
  const std::string good = R"({"id": 1, "channel": "c", "title": "t", "text": "x", "smallIcon": "s",
                               "largeIcon": "l", "fireTime": 2000000000})";
  // After those four come an id beyond the counter, an id used twice, a title that is a number,
  // and an entry that is not an object.
  const char* badEntries[] = {
      R"({"id": 2, "channel": "c", "title": "t", "text": "x", "smallIcon": "s", "largeIcon": "l",
          "fireTime": 2000000000, "deliveryLogged": "yes"})",
      R"({"id": 2, "channel": "c", "title": "t", "text": "x", "smallIcon": "s", "largeIcon": "l",
          "fireTime": 2000000000, "deliveryLogged": null})",
      R"({"id": 2, "channel": "c", "title": "t", "text": "x", "smallIcon": "s", "largeIcon": "l",
          "fireTime": 2000000000, "deliveryLogged": 1})",
      R"({"id": 2, "channel": "c", "title": "t", "text": "x", "smallIcon": "s", "largeIcon": "l",
          "fireTime": 2000000000, "deliveryLogged": [true]})",
      R"({"id": 7, "channel": "c", "title": "t", "text": "x", "smallIcon": "s", "largeIcon": "l",
          "fireTime": 1})",
      R"({"id": 1, "channel": "c", "title": "t", "text": "x", "smallIcon": "s", "largeIcon": "l",
          "fireTime": 1})",
      R"({"id": 2, "channel": "c", "title": 5, "text": "x", "smallIcon": "s", "largeIcon": "l", "fireTime": 1})",
      R"("not an entry")"};
  for (const char* entry : badEntries) {
    SCOPED_TRACE(entry);
    std::filesystem::remove(dir / (std::string(DesktopNotifications::kStoreFile) + ".corrupt"));
    // With the counter at 3, ids 1 and 2 are in range, so the entries with id 2 can fail only for
    // their wrong value.
    dir.Write(DesktopNotifications::kStoreFile,
              R"({"nextId": 3, "channels": [{"id": "c", "name": "n", "description": "d", "importance": 3}],
                  "notifications": [)" +
                  good + ", " + entry + "]}");
    {
      eng::LogCapture log;
      auto n = Open();
      ASSERT_EQ(n->entries().size(), 1u);
      EXPECT_EQ(n->entries().at(1).n.Title, "t");
      EXPECT_EQ(n->channels().size(), 1u);
      EXPECT_EQ(log.CountContaining("dropped 1 unreadable entry", eng::LogLevel::Warning), 1u);
      EXPECT_EQ(log.CountContaining("", eng::LogLevel::Error), 0u);
      EXPECT_TRUE(std::filesystem::exists(dir / (std::string(DesktopNotifications::kStoreFile) + ".corrupt")));
    }
    // A fresh capture for the second start. A warning here would mean that the bad entry was still
    // in the store.
    eng::LogCapture log;
    auto again = Open();
    EXPECT_EQ(again->entries().size(), 1u);
    EXPECT_EQ(log.CountContaining("notifications", eng::LogLevel::Warning), 0u);
  }
}

// A store that is not a regular file (a FIFO would block the start, a link
// to /dev/zero would be read without end) or is too large is set aside
// unread.
TEST_F(NotificationsTest, AStoreThatIsNotASmallRegularFileIsSetAsideUnread) {
  const std::filesystem::path store = dir / DesktopNotifications::kStoreFile;
  // Opens the service on whatever lies at the store path and expects an empty start with one
  // error. It leaves the path and the copy removed, so the next case can create its own.
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    eng::LogCapture log;
    auto n = Open();
    EXPECT_TRUE(n->entries().empty());
    EXPECT_EQ(log.CountContaining("kept aside", eng::LogLevel::Error), 1u);
    // symlink_status looks at the link itself. exists() on the path would follow it to /dev/zero
    // and so could not tell whether the link had been moved away.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(store)));
    std::filesystem::remove(dir / (std::string(DesktopNotifications::kStoreFile) + ".corrupt"));
  };
  // mkfifo fails if the name is taken, so this also shows that the store path starts out free.
  ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
  check("fifo");
  std::filesystem::create_symlink("/dev/zero", store);
  check("link to /dev/zero");
  // 2u << 20 is 2,097,152 bytes; this one is a regular file, so only its size can have it set
  // aside unread.
  dir.Write(DesktopNotifications::kStoreFile, std::string(2u << 20, ' '));
  check("2 MiB");
}

}  // namespace
