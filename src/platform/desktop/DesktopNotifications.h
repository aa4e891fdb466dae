#pragma once
// Desktop stand-in for the local notification service. The schedule lives in
// "notifications.json" in the data directory, rewritten atomically on every
// change, so reminders survive between runs as they do on a phone. A
// notification counts as delivered once its fire time has passed (whether or
// not the game was running); while the game runs, each delivery is written
// to the log when it happens. A store that cannot be read is logged, kept
// aside as "notifications.json.corrupt" and replaced by an empty schedule.
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "platform/NotificationService.h"
#include "platform/ServiceFiles.h"
#include "platform/Settings.h"
#include "platform/desktop/MainLoop.h"

namespace platform {

class DesktopNotifications final : public INotificationService {
 public:
  static constexpr const char* kStoreFile = "notifications.json";
  // Time is eng::WallClock shifted by settings.clockOffsetSeconds.
  DesktopNotifications(MainLoop& loop, ServiceFiles dir, NotificationSettings settings);
  ~DesktopNotifications() override;
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  int SendNotification(const Notification& n, const std::string& channelId) override;
  NotificationStatus CheckScheduledNotificationStatus(int id) override;
  void UpdateScheduledNotification(int id, const Notification& n, const std::string& channelId) override;
  void CancelNotification(int id) override;

  // ---- Desktop controls (tests, diagnostics) ----
  struct Entry {
    std::string channel;
    Notification n;
    bool deliveryLogged = false;
  };
  std::time_t Now() const;
  const std::map<int, Entry>& entries() const { return entries_; }
  const std::map<std::string, NotificationChannel>& channels() const { return channels_; }
  // Logs the deliveries that have fallen due (the timer does it every check).
  void CheckDeliveries();

 private:
  void LoadStore();
  void SaveStore();
  void ScheduleCheck();

  MainLoop& loop_;
  ServiceFiles dir_;
  NotificationSettings settings_;
  std::map<std::string, NotificationChannel> channels_;
  std::map<int, Entry> entries_;
  int nextId_ = 1;
  MainLoop::TimerId checkTimer_ = 0;  // cancelled with the service (the loop outlives it)
};

}  // namespace platform
