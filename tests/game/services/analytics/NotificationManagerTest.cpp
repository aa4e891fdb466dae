/*
 * Runs the notification manager against a fake service that records its calls, under a hand-set
 * clock and with preferences in memory. The manager does its work in the first frame: it registers
 * channels, asks for the status of the stored reminder id, and sends, updates or cancels
 * accordingly. Tests therefore set the status, the stored id and the text table before stepping
 * the engine. They then compare the recorded calls and the id left in the preferences.
 */
#include "game/services/analytics/NotificationManager.h"

#include <gtest/gtest.h>

#include <set>

#include "MemoryPrefs.h"
#include "engine/core/Engine.h"
#include "engine/core/WallClock.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "platform/Platform.h"

namespace {

using platform::NotificationStatus;

// Answers every status query with `status` and records what it is asked to do.
struct RecordingService : platform::INotificationService {
  NotificationStatus status = NotificationStatus::Unknown;
  std::vector<std::string> calls;
  std::vector<platform::NotificationChannel> channels;
  std::vector<platform::Notification> sent;
  // Ids start at 41 so that a newly issued one cannot be mistaken for the 7 that the status test
  // stores beforehand.
  int nextId = 41;

  void RegisterNotificationChannel(const platform::NotificationChannel& c) override { channels.push_back(c); }
  int SendNotification(const platform::Notification& n, const std::string& channel) override {
    sent.push_back(n);
    calls.push_back("send " + channel);
    return nextId++;
  }
  NotificationStatus CheckScheduledNotificationStatus(int id) override {
    calls.push_back("status " + std::to_string(id));
    return status;
  }
  void UpdateScheduledNotification(int id, const platform::Notification& n, const std::string& channel) override {
    // Updates land in the same list as sends, so only the call log tells the two apart.
    sent.push_back(n);
    calls.push_back("update " + std::to_string(id) + " " + channel);
  }
  void CancelNotification(int id) override { calls.push_back("cancel " + std::to_string(id)); }
};

struct NotificationManagerTest : ::testing::Test {
  eng::ManualClock clock{std::chrono::system_clock::from_time_t(1'000'000)};
  // The platform set and the wall clock hold pointers to members of this fixture. The destructor
  // body detaches both before the members are destroyed, so neither pointer outlives its target.
  NotificationManagerTest() {
    engine.SetBuildList({{"Main", nullptr}});
    engine.LoadSceneImmediate(0);
    platform::PlatformServices s;
    s.notifications = &service;
    platform::Platform::Install(s);
    eng::WallClock::Install(&clock);
  }
  ~NotificationManagerTest() override {
    platform::Platform::Uninstall();
    eng::WallClock::Install(nullptr);
  }
  game::NotificationManager* Make() {
    auto* m = eng::NewObject("NotificationManager")->AddComponent<game::NotificationManager>();
    // The table is filled after the component is added but before a frame runs, which is early
    // enough because scheduling waits for that frame. Two titles and two texts give four possible
    // pairings.
    m->data.DictDataNoti[game::TypeNoti::Open_App] = {{"T1", "T2"}, {"C1", "C2"}};
    return m;
  }

  eng::Engine engine;
  support::MemoryPrefs prefs;
  RecordingService service;
};

TEST_F(NotificationManagerTest, StartRegistersBothChannelsAndSchedulesADayAhead) {
  Make();
  engine.Frame();
  ASSERT_EQ(service.channels.size(), 2u);
  EXPECT_EQ(service.channels[0].Id, "channel_lucky");
  EXPECT_EQ(service.channels[0].Name, "Spin Channel");
  EXPECT_EQ(service.channels[0].Description, "Spin notifications");
  EXPECT_EQ(service.channels[1].Id, "channel_open_app");
  EXPECT_EQ(service.channels[1].Name, "Open App Channel");
  EXPECT_EQ(service.channels[1].Description, "Open App notifications");
  for (auto& c : service.channels) {
    EXPECT_EQ(c.importance, platform::Importance::Default);
    EXPECT_FALSE(c.CanBypassDnd || c.CanShowBadge || c.EnableLights || c.EnableVibration);
  }
  // With nothing stored, the id asked about is 0. The fake answers Unknown, which leads straight
  // to a send without a cancel.
  EXPECT_EQ(service.calls, (std::vector<std::string>{"status 0", "send channel_open_app"}));
  ASSERT_EQ(service.sent.size(), 1u);
  // The clock stands at 1,000,000 s and a day is 86,400 s, so the reminder is due at 1,086,400.
  EXPECT_EQ(service.sent[0].FireTime, 1'000'000 + 24 * 3600);
  EXPECT_EQ(service.sent[0].SmallIcon, "icon_small");
  EXPECT_EQ(service.sent[0].LargeIcon, "icon_large");
  EXPECT_EQ(eng::PlayerPrefs::GetInt("identifierOpenApp"), 41);
}

// What the stored reminder's status leads to.
TEST_F(NotificationManagerTest, TheStoredRemindersStatusDecides) {
  struct Case {
    NotificationStatus status;
    std::vector<std::string> calls;
    int storedAfter;
  };
  const Case cases[] = {
      {NotificationStatus::Scheduled, {"status 7", "update 7 channel_open_app"}, 7},
      {NotificationStatus::Delivered, {"status 7", "cancel 7", "send channel_open_app"}, 41},
      {NotificationStatus::Unknown, {"status 7", "send channel_open_app"}, 41},
      {NotificationStatus::Unavailable, {"status 7"}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    eng::PlayerPrefs::SetInt("identifierOpenApp", 7);
    // Resets the fake in place, so the pointer installed in the platform stays valid. The id
    // counter also returns to 41, which is why the replaced reminders in the table each end up
    // stored as 41.
    service = {};
    service.status = c.status;
    game::NotificationManager* m = Make();
    engine.Frame();
    EXPECT_EQ(service.calls, c.calls);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("identifierOpenApp"), c.storedAfter);
    // Without this, managers from earlier cases would still be in the scene when the next case
    // steps its frame.
    eng::DestroyImmediate(m->gameObject());
  }
}

// Title and text are drawn on their own: every pairing turns up.
TEST_F(NotificationManagerTest, TitleAndTextAreDrawnIndependently) {
  game::NotificationManager* m = Make();
  engine.Frame();
  std::set<std::string> pairs;
  // The status stays Unknown, so each call sends a fresh notification. With even, independent
  // draws, the chance that a given pairing is absent after 64 tries is 0.75 to the power 64, about
  // one in a hundred million.
  for (int i = 0; i < 64; ++i) {
    m->SendNotiOpenApp();
    pairs.insert(service.sent.back().Title + "+" + service.sent.back().Text);
  }
  EXPECT_EQ(pairs, (std::set<std::string>{"T1+C1", "T1+C2", "T2+C1", "T2+C2"}));
}

// A table without texts schedules nothing and says why.
TEST_F(NotificationManagerTest, MissingTextsScheduleNothing) {
  game::NotificationManager* m = Make();
  // Only the texts are emptied and the titles remain, so half a table is not enough to schedule
  // from.
  m->data.DictDataNoti[game::TypeNoti::Open_App].ListContents.clear();
  engine.Frame();
  EXPECT_TRUE(service.sent.empty());
}

}  // namespace
