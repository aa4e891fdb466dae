#pragma once
// The operating system's local notifications: channels the app registers,
// notifications sent on a channel for a fire time, and what became of them
// by id. Calls answer at once (the phone service does too); nothing here
// calls back into the game.
#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

enum class NotificationStatus {
  Unavailable,  // the device cannot tell
  Unknown,      // no such notification (never sent, cancelled, or cleared)
  Scheduled,    // waiting for its fire time
  Delivered,    // its fire time has passed; shown to the user
};

enum class Importance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string Id;
  std::string Name;
  std::string Description;
  Importance importance = Importance::Default;
  // Further options of a channel; the game leaves them at these values.
  bool CanBypassDnd = false;
  bool CanShowBadge = false;
  bool EnableLights = false;
  bool EnableVibration = false;
  int LockScreenVisibility = 0;
};

struct Notification {
  std::string Title;
  std::string Text;
  std::string SmallIcon;
  std::string LargeIcon;
  std::time_t FireTime = 0;  // wall-clock seconds (Unix time)
};

class INotificationService {
 public:
  virtual ~INotificationService() = default;

  // Registers (or replaces) a channel.
  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  // Schedules `n` on a registered channel; its id (> 0), or 0 when the
  // channel is unknown.
  virtual int SendNotification(const Notification& n, const std::string& channelId) = 0;
  virtual NotificationStatus CheckScheduledNotificationStatus(int id) = 0;
  // Replaces a scheduled notification's content and time; unknown ids are ignored.
  virtual void UpdateScheduledNotification(int id, const Notification& n, const std::string& channelId) = 0;
  // Cancels a scheduled notification or removes a delivered one; unknown ids are ignored.
  virtual void CancelNotification(int id) = 0;
};

}  // namespace platform
