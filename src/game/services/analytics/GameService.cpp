/*
 * Starts the analytics service in two stages joined by the atomic firebaseReady. InitData requests
 * the dependency check, whose callback records the result there, and the InitFirebase coroutine
 * polls it each frame and runs the remaining steps only on Done. This keeps those steps in the
 * coroutine, whichever thread the callback runs on.
 */
#include "game/services/analytics/GameService.h"

#include <ctime>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "game/data/PlayerDataManager.h"
#include "game/services/analytics/OrvexConfig.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "platform/Platform.h"

namespace game {

void GameService::Start() {
  InitData();
  StartCoroutine(InitFirebase());
}

void GameService::InitData() {
  platform::IAnalytics* analytics = platform::Platform::Analytics();
  // A missing service or a throwing call is turned into Error, so the coroutine stops polling
  // instead of waiting for a callback that will not come.
  try {
    if (!analytics) throw std::runtime_error("no analytics service");
    eng::Ref<GameService> self(this);
    analytics->CheckAndFixDependenciesAsync([self](platform::DependencyStatus status) {
      // The service may have been destroyed while the check ran.
      if (!self) return;
      if (status == platform::DependencyStatus::Available) {
        self->firebaseReady = VerifyFirebase::Done;
      } else {
        self->firebaseReady = VerifyFirebase::Error;
        eng::Log::Error("firebase Ready  Error");
      }
    });
  } catch (const std::exception& e) {
    firebaseReady = VerifyFirebase::Error;
    eng::Log::Error(eng::Str("firebase Ready Error: ", e.what()));
  }
}

eng::Routine GameService::InitFirebase() {
  while (firebaseReady == VerifyFirebase::Verifying) co_await eng::NextFrame();
  if (firebaseReady == VerifyFirebase::Done) InitializeFirebase();
}

void GameService::InitializeFirebase() {
  try {
    FirebaseInitialized = true;
    OrvexRemoteConfig::RemoteConfigFirebaseInit();
    OrvexRemoteConfig::FetchData();
    platform::IAnalytics* analytics = platform::Platform::Analytics();
    if (!analytics) throw std::runtime_error("no analytics service");
    analytics->SetAnalyticsCollectionEnabled(true);

    const std::time_t now = eng::WallClock::CurrentSeconds();
    std::tm local{};
    localtime_r(&now, &local);
    // tm_yday counts from 0, so 1 January is sent as "1" and 31 December of a common year as
    // "365".
    analytics->SetUserProperty("last_login", std::to_string(local.tm_yday + 1));
    analytics->SetUserProperty("app_version", std::to_string(OrvexConfig::VersionCode()));

    PlayerDataManager* data = playerDataManager.get();
    if (!data) data = eng::Engine::Get().FindObjectOfType<PlayerDataManager>(true);
    // Without a player data object the level of a default DataLevel is sent, so the property is
    // set either way.
    const int level = data ? data->GetDataLevel().level : DataLevel{}.level;
    analytics->SetUserProperty("current_level", std::to_string(level));
    analytics->SetSessionTimeoutDuration(kSessionTimeoutSeconds);
  } catch (const std::exception& e) {
    // Steps done before the throw are not undone: when the analytics service is missing, the
    // remote fetch has already been requested by this point.
    eng::Log::Error(eng::Str("Init Firebase Error: ", e.what()));
    FirebaseInitialized = false;
    IsLoadRemoteConfigSucces = true;
  }
}

}  // namespace game
