/*
 * Keeps a single open-app reminder moving ahead of the player's latest launch. Start restores the
 * last reminder's id, registers the channels and then asks the service what became of that id,
 * which decides between updating, replacing and sending anew. The id is held both in
 * identifierOpenApp and in the preference store, and the two must change together.
 */
#include "game/services/analytics/NotificationManager.h"

#include "engine/core/Log.h"
#include "engine/data/PlayerPrefs.h"
#include "platform/Platform.h"

namespace game {
namespace {

platform::NotificationChannel Channel(const char* id, const char* name, const char* description) {
  platform::NotificationChannel c;
  c.Id = id;
  c.Name = name;
  c.Description = description;
  c.importance = platform::Importance::Default;
  return c;
}

}  // namespace

std::time_t NotificationManager::Now() { return eng::WallClock::CurrentSeconds(); }

void NotificationManager::Start() {
  // Must come before SendNotiOpenApp: with the id still 0, the pending reminder would not be
  // recognised and a second one could be added.
  identifierOpenApp = eng::PlayerPrefs::GetInt(kIdentifierOpenAppKey, 0);
  InitNotiChanel();
  SendNotiOpenApp();
}

// The channel fields are filled even when there is no notification service; only the registration
// is skipped.
void NotificationManager::InitNotiChanel() {
  luckyChanel = Channel(CHANNEL_LUCKY, "Spin Channel", "Spin notifications");
  openAppChanel = Channel(CHANNEL_OPEN_APP, "Open App Channel", "Open App notifications");
  platform::INotificationService* service = platform::Platform::Notifications();
  if (!service) return;
  service->RegisterNotificationChannel(luckyChanel);
  service->RegisterNotificationChannel(openAppChanel);
}

// The early returns leave a reminder scheduled by an earlier launch, and its stored id, as they
// were.
void NotificationManager::SendNotiOpenApp() {
  platform::INotificationService* service = platform::Platform::Notifications();
  if (!service) return;
  auto it = data.DictDataNoti.find(TypeNoti::Open_App);
  if (it == data.DictDataNoti.end() || it->second.ListTitles.empty() || it->second.ListContents.empty()) {
    // The table loader refuses such a table; a test or a broken build may not.
    eng::Log::Error("notifications: the table has no Open_App titles and texts; no reminder scheduled");
    return;
  }
  const DataNoti& texts = it->second;
  platform::Notification n;
  // Both lists were found non-empty above, so each draw has at least one entry to pick. The lists
  // may differ in length, as each is drawn over its own size.
  n.Title = texts.ListTitles[rng.Range(0, static_cast<int>(texts.ListTitles.size()))];
  n.Text = texts.ListContents[rng.Range(0, static_cast<int>(texts.ListContents.size()))];
  n.SmallIcon = "icon_small";
  n.LargeIcon = "icon_large";
  n.FireTime = Now() + kOpenAppDelaySeconds;

  auto remember = [this](int id) {
    identifierOpenApp = id;
    eng::PlayerPrefs::SetInt(kIdentifierOpenAppKey, id);
  };
  // Updating keeps the same id, so nothing is remembered in that case; the two cases that send a
  // notification store the new id for the next launch. Unknown also covers an id the service has
  // no record of, while Unavailable leaves the stored id alone.
  switch (service->CheckScheduledNotificationStatus(identifierOpenApp)) {
    case platform::NotificationStatus::Scheduled:
      service->UpdateScheduledNotification(identifierOpenApp, n, CHANNEL_OPEN_APP);
      break;
    case platform::NotificationStatus::Delivered:
      // The player came back after the reminder: it has done its job, and
      // the next day needs one of its own.
      service->CancelNotification(identifierOpenApp);
      remember(service->SendNotification(n, CHANNEL_OPEN_APP));
      break;
    case platform::NotificationStatus::Unknown: remember(service->SendNotification(n, CHANNEL_OPEN_APP)); break;
    case platform::NotificationStatus::Unavailable: break;
  }
}

void NotificationManager::Fields(eng::FieldVisitor& v) { v("identifierOpenApp", identifierOpenApp); }

}  // namespace game
