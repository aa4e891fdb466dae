/*
 * Keeps a schedule of notifications in memory, mirrors it to a JSON file and logs each one as it
 * falls due. Construction loads the store and then arms a timer on the main loop, which runs the
 * delivery check and arms itself again. Every call that changes the channels or the entries
 * rewrites the whole file. Whether an entry is due is decided from its fire time and the shifted
 * clock; the stored flag only keeps a delivery from being logged twice.
 */
#include "platform/desktop/DesktopNotifications.h"

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/data/JsonReader.h"

namespace platform {
namespace {

using nlohmann::json;

// A schedule holds a handful of reminders; these caps only stop a hostile file.
constexpr uint64_t kMaxStoreBytes = 1u << 20;
// Applied to the channels and to the notifications separately.
constexpr size_t kMaxStoredEntries = 1000;

}  // namespace

// The store is read before the first check is armed, so that check already finds the overdue
// entries marked.
DesktopNotifications::DesktopNotifications(MainLoop& loop, ServiceFiles dir, NotificationSettings settings)
    : loop_(loop), dir_(std::move(dir)), settings_(settings) {
  LoadStore();
  ScheduleCheck();
}

// The pending check holds a bare `this`, so it must not outlast the object.
DesktopNotifications::~DesktopNotifications() { loop_.Cancel(checkTimer_); }

// The offset shifts every due decision alike: at 3600, a reminder set for an hour from the real
// time is already due.
std::time_t DesktopNotifications::Now() const {
  return eng::WallClock::CurrentSeconds() + static_cast<std::time_t>(settings_.clockOffsetSeconds);
}

// ---------------------------------------------------------------- the store

void DesktopNotifications::LoadStore() {
  std::optional<std::string> text = dir_.Read(kStoreFile, kMaxStoreBytes);
  if (!text) return;  // first run, or a file already kept aside
  // Filled as locals and moved into the members only once the file has been read, so a failure
  // halfway leaves the service empty.
  std::map<std::string, NotificationChannel> channels;
  std::map<int, Entry> entries;
  int nextId = 1;
  std::vector<std::string> dropped;
  // One bad channel or notification is dropped alone; a file whose frame is
  // wrong is kept aside whole.
  auto each = [&dropped](const eng::JsonIn& list, size_t maxEntries,
                         const std::function<void(const eng::JsonIn&)>& fn) {
    for (size_t i = 0, n = list.Size(maxEntries); i < n; ++i) {
      std::string why;
      if (!eng::ReadJsonValue(list[i], fn, &why)) dropped.push_back(std::move(why));
    }
  };
  std::string why;
  const bool ok = eng::ReadJson(
      *text, {.maxBytes = kMaxStoreBytes},
      [&](const eng::JsonIn& root) {
        root.OnlyKeys({"nextId", "channels", "notifications"});
        // Read ahead of the notifications, whose ids are checked against it.
        nextId = root["nextId"].Int32(1);
        each(root["channels"], kMaxStoredEntries, [&](const eng::JsonIn& c) {
          c.OnlyKeys({"id", "name", "description", "importance"});
          NotificationChannel ch;
          ch.Id = c["id"].String();
          ch.Name = c["name"].String();
          ch.Description = c["description"].String();
          ch.importance = static_cast<Importance>(
              c["importance"].Int32(static_cast<int>(Importance::None), static_cast<int>(Importance::High)));
          // A repeated channel id replaces the earlier channel, whereas a repeated notification id
          // is refused.
          channels[ch.Id] = ch;
        });
        each(root["notifications"], kMaxStoredEntries, [&](const eng::JsonIn& e) {
          e.OnlyKeys({"id", "channel", "title", "text", "smallIcon", "largeIcon", "fireTime", "deliveryLogged"});
          // Ids must lie below nextId, or SendNotification could later hand out a taken one and
          // overwrite its entry. With nextId 5, ids 1 to 4 pass.
          const int id = e["id"].Int32(1, nextId - 1);
          if (entries.contains(id)) e["id"].Fail("appears twice");
          Entry en;
          en.channel = e["channel"].String();
          en.n = {e["title"].String(), e["text"].String(), e["smallIcon"].String(), e["largeIcon"].String(),
                  static_cast<std::time_t>(e["fireTime"].Int())};
          // Optional: an entry without the key keeps the default, false.
          if (auto d = e.Find("deliveryLogged")) en.deliveryLogged = d->Bool();
          // Stored last, so an entry that fails on one of its fields leaves nothing half read
          // behind.
          entries[id] = std::move(en);
        });
      },
      &why);
  if (!ok) {
    eng::Log::Error(eng::Str("notifications: ", dir_.PathOf(kStoreFile),
                             " cannot be read; kept aside, starting with no scheduled notifications (", why, ")"));
    dir_.KeepAside(kStoreFile);
    return;
  }
  // What fell due while the game was not running was shown then, not now.
  const std::time_t now = Now();
  // The marks alone cause no save; they reach the file with the next change, and until then a load
  // works them out again.
  for (auto& [id, e] : entries)
    if (e.n.FireTime <= now) e.deliveryLogged = true;
  channels_ = std::move(channels);
  entries_ = std::move(entries);
  nextId_ = nextId;
  if (!dropped.empty()) {
    // The file as it was is kept aside (nothing lost), the rest goes on.
    std::string reasons;
    for (const std::string& d : dropped) reasons += (reasons.empty() ? "" : "; ") + d;
    eng::Log::Warning(eng::Str("notifications: ", dir_.PathOf(kStoreFile), ": dropped ", dropped.size(),
                               " unreadable entr", dropped.size() == 1 ? "y" : "ies", " (", reasons,
                               "); the file is kept aside"));
    // Must come before SaveStore, which writes to the same name and would replace the only copy of
    // the dropped entries.
    dir_.KeepAside(kStoreFile);
    SaveStore();
  }
}

// Writes the complete state, with the keys LoadStore expects. After a failed write the memory
// state stands, and the next change tries everything again.
void DesktopNotifications::SaveStore() {
  json channels = json::array();
  for (auto& [id, c] : channels_)
    channels.push_back({{"id", c.Id},
                        {"name", c.Name},
                        {"description", c.Description},
                        {"importance", static_cast<int>(c.importance)}});
  json list = json::array();
  for (auto& [id, e] : entries_)
    list.push_back({{"id", id},
                    {"channel", e.channel},
                    {"title", e.n.Title},
                    {"text", e.n.Text},
                    {"smallIcon", e.n.SmallIcon},
                    {"largeIcon", e.n.LargeIcon},
                    {"fireTime", static_cast<int64_t>(e.n.FireTime)},
                    {"deliveryLogged", e.deliveryLogged}});
  const json j = {{"nextId", nextId_}, {"channels", channels}, {"notifications", list}};
  if (!dir_.WriteAtomic(kStoreFile, j.dump(2)))
    eng::Log::Error(eng::Str("notifications: ", dir_.PathOf(kStoreFile), " could not be written"));
}

// ---------------------------------------------------------------- the service

void DesktopNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
  if (channel.Id.empty()) {
    eng::Log::Warning("notifications: a channel needs an id");
    return;
  }
  channels_[channel.Id] = channel;
  SaveStore();
}

// Returns the new id, 1 or higher, or 0 when nothing was stored. A fire time already past is
// accepted and logged at the next check.
int DesktopNotifications::SendNotification(const Notification& n, const std::string& channelId) {
  if (!channels_.contains(channelId)) {
    eng::Log::Warning(eng::Str("notifications: no channel ", channelId, "; nothing sent"));
    return 0;
  }
  // Ids are never reused; a store that has used them all up sends no more.
  if (nextId_ == std::numeric_limits<int>::max()) {
    eng::Log::Warning("notifications: no notification ids left; nothing sent");
    return 0;
  }
  // The raised counter is saved along with the entry, so even a cancelled id stays used after a
  // restart.
  const int id = nextId_++;
  entries_[id] = {channelId, n, false};
  SaveStore();
  return id;
}

// Goes by the fire time, not by deliveryLogged, so the answer can be Delivered shortly before the
// check has logged it. Cancelled ids are Unknown.
NotificationStatus DesktopNotifications::CheckScheduledNotificationStatus(int id) {
  if (!settings_.statusAvailable) return NotificationStatus::Unavailable;
  auto it = entries_.find(id);
  if (it == entries_.end()) return NotificationStatus::Unknown;
  return it->second.n.FireTime <= Now() ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
}

// Does nothing for an unknown id, an entry already due or an unregistered channel. Otherwise the
// entry is replaced under the same id.
void DesktopNotifications::UpdateScheduledNotification(int id, const Notification& n, const std::string& channelId) {
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.n.FireTime <= Now() || !channels_.contains(channelId)) return;
  it->second = {channelId, n, false};
  SaveStore();
}

// Removes delivered entries too; an unknown id causes no write.
void DesktopNotifications::CancelNotification(int id) {
  if (entries_.erase(id)) SaveStore();
}

// ---------------------------------------------------------------- deliveries

void DesktopNotifications::ScheduleCheck() {
  // Only `this` is captured (the destructor cancels the timer): the callback
  // fits in std::function's own storage, so the check, once a second all
  // game long, allocates nothing.
  checkTimer_ = loop_.After(settings_.deliveryCheckSeconds, [this] {
    checkTimer_ = 0;
    CheckDeliveries();
    ScheduleCheck();
  });
}

void DesktopNotifications::CheckDeliveries() {
  const std::time_t now = Now();
  bool changed = false;
  for (auto& [id, e] : entries_) {
    // An entry due exactly now counts, matching the comparison in
    // CheckScheduledNotificationStatus.
    if (e.deliveryLogged || e.n.FireTime > now) continue;
    e.deliveryLogged = true;
    changed = true;
    eng::Log::Info(eng::Str("notification delivered on ", e.channel, ": ", e.n.Title, " - ", e.n.Text));
  }
  // One write covers all that fell due in this pass; an idle check leaves the file alone.
  if (changed) SaveStore();
}

}  // namespace platform
