#include "platform/desktop/DesktopNotifications.h"

#include <chrono>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform {
namespace {

using nlohmann::json;

bool IsText(const json& j, const char* key) { return j.contains(key) && j[key].is_string(); }

}  // namespace

DesktopNotifications::DesktopNotifications(MainLoop& loop, ServiceFiles dir, NotificationSettings settings, Clock clock)
    : loop_(loop), dir_(std::move(dir)), settings_(settings), clock_(std::move(clock)) {
  LoadStore();
  ScheduleCheck();
}

DesktopNotifications::~DesktopNotifications() { loop_.Cancel(checkTimer_); }

std::time_t DesktopNotifications::Now() const {
  if (clock_) return clock_();
  return std::time(nullptr) + static_cast<std::time_t>(settings_.clockOffsetSeconds);
}

// ---------------------------------------------------------------- the store

void DesktopNotifications::LoadStore() {
  std::optional<std::string> text = dir_.Read(kStoreFile);
  if (!text) return;  // first run
  const json j = json::parse(*text, nullptr, false);
  std::map<std::string, NotificationChannel> channels;
  std::map<int, Entry> entries;
  int nextId = 1;
  bool ok = j.is_object() && j.contains("nextId") && j["nextId"].is_number_integer() && j.contains("channels") &&
            j["channels"].is_array() && j.contains("notifications") && j["notifications"].is_array();
  if (ok) {
    nextId = j["nextId"].get<int>();
    ok = nextId >= 1;
  }
  for (const json& c : ok ? j["channels"] : json::array()) {
    if (!c.is_object() || !IsText(c, "id") || !IsText(c, "name") || !IsText(c, "description") ||
        !c.contains("importance") || !c["importance"].is_number_integer()) {
      ok = false;
      break;
    }
    NotificationChannel ch;
    ch.Id = c["id"];
    ch.Name = c["name"];
    ch.Description = c["description"];
    ch.importance = static_cast<Importance>(c["importance"].get<int>());
    channels[ch.Id] = ch;
  }
  for (const json& e : ok ? j["notifications"] : json::array()) {
    if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer() || !IsText(e, "channel") ||
        !IsText(e, "title") || !IsText(e, "text") || !IsText(e, "smallIcon") || !IsText(e, "largeIcon") ||
        !e.contains("fireTime") || !e["fireTime"].is_number_integer()) {
      ok = false;
      break;
    }
    const int id = e["id"].get<int>();
    if (id < 1 || id >= nextId || entries.contains(id)) {
      ok = false;
      break;
    }
    Entry en;
    en.channel = e["channel"];
    en.n = {e["title"], e["text"], e["smallIcon"], e["largeIcon"], e["fireTime"].get<std::time_t>()};
    en.deliveryLogged = e.value("deliveryLogged", false);
    entries[id] = std::move(en);
  }
  if (!ok) {
    eng::Log::Error(eng::Str("notifications: ", dir_.PathOf(kStoreFile),
                             " cannot be read; kept aside, starting with no scheduled notifications"));
    dir_.KeepAside(kStoreFile);
    return;
  }
  // What fell due while the game was not running was shown then, not now.
  const std::time_t now = Now();
  for (auto& [id, e] : entries)
    if (e.n.FireTime <= now) e.deliveryLogged = true;
  channels_ = std::move(channels);
  entries_ = std::move(entries);
  nextId_ = nextId;
}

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

int DesktopNotifications::SendNotification(const Notification& n, const std::string& channelId) {
  if (!channels_.contains(channelId)) {
    eng::Log::Warning(eng::Str("notifications: no channel ", channelId, "; nothing sent"));
    return 0;
  }
  int id = nextId_;
  if (id >= INT_MAX) {
    // The counter has reached the int limit (a long life or an edited
    // file): the lowest id no notification holds is used instead.
    id = 1;
    while (entries_.contains(id)) ++id;
  } else {
    ++nextId_;
  }
  entries_[id] = {channelId, n, false};
  SaveStore();
  return id;
}

NotificationStatus DesktopNotifications::CheckScheduledNotificationStatus(int id) {
  if (!settings_.statusAvailable) return NotificationStatus::Unavailable;
  auto it = entries_.find(id);
  if (it == entries_.end()) return NotificationStatus::Unknown;
  return it->second.n.FireTime <= Now() ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
}

void DesktopNotifications::UpdateScheduledNotification(int id, const Notification& n, const std::string& channelId) {
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.n.FireTime <= Now() || !channels_.contains(channelId)) return;
  it->second = {channelId, n, false};
  SaveStore();
}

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
    if (e.deliveryLogged || e.n.FireTime > now) continue;
    e.deliveryLogged = true;
    changed = true;
    eng::Log::Info(eng::Str("notification delivered on ", e.channel, ": ", e.n.Title, " - ", e.n.Text));
  }
  if (changed) SaveStore();
}

}  // namespace platform
