#pragma once
// The daily local reminder. When it starts it registers the two channels
// with the notification service and schedules the open-app reminder one
// day ahead, its title and text drawn independently from the table.
//
// One reminder, not a pile: the id of the reminder scheduled last is kept in
// the preference store ("identifierOpenApp"), so each launch finds it and
// moves it to 24 h after this launch instead of adding another. A reminder
// that has already been delivered is cancelled and a fresh one scheduled.
// Where the device cannot tell a notification's status nothing is scheduled.
#include <ctime>
#include <functional>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "game/core/Singleton.h"
#include "game/data/DataNotification.h"
#include "platform/NotificationService.h"

namespace game {

class NotificationManager : public Singleton<NotificationManager> {
  ENG_COMPONENT(NotificationManager)
 public:
  static constexpr SingletonAttribute kSingleton{"NotificationManager", true};
  static constexpr const char* CHANNEL_LUCKY = "channel_lucky";
  static constexpr const char* CHANNEL_OPEN_APP = "channel_open_app";
  // Preference key of the open-app reminder's id.
  static constexpr const char* kIdentifierOpenAppKey = "identifierOpenApp";
  static constexpr std::time_t kOpenAppDelaySeconds = 24 * 60 * 60;

  // Wall clock (Unix seconds): eng::WallClock.
  static std::time_t Now();

  int identifierOpenApp = 0;  // id of the open-app reminder (0: none yet)
  platform::NotificationChannel luckyChanel, openAppChanel;
  DataNotification data;
  // Draws of the reminder's texts, apart from the game's generator so that
  // seeded play does not depend on them; seeded per launch from the clock.
  eng::Rng rng{static_cast<uint64_t>(eng::WallClock::CurrentSeconds())};

  void InitNotiChanel();
  void SendNotiOpenApp();

  void Start() override;
  void Fields(eng::FieldVisitor& v) override;
};

}  // namespace game
