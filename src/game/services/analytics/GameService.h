#pragma once
// Brings the analytics service up when the game starts: waits for its
// dependency check, then enables collection, starts remote configuration and
// sets the user properties. Until that has happened (or when it failed)
// FirebaseInitialized is false and every Analytics event is dropped.
#include <atomic>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace game {

class PlayerDataManager;

enum class VerifyFirebase { Verifying = 0, Done = 1, Error = 2 };

class GameService : public Singleton<GameService> {
  ENG_COMPONENT(GameService)
 public:
  static constexpr SingletonAttribute kSingleton{"GameService", true};

  GameService() = default;
  GameService(const GameService& o)
      : Singleton<GameService>(o),
        playerDataManager(o.playerDataManager),
        firebaseReady(o.firebaseReady.load()),
        FirebaseInitialized(o.FirebaseInitialized),
        IsLoadRemoteConfigSucces(o.IsLoadRemoteConfigSucces) {}

  // Source of the "current_level" property (scene wiring; found in the
  // loaded scenes when not set).
  eng::Ref<PlayerDataManager> playerDataManager;

  // Result of the dependency check; written by its continuation, which may
  // run on a worker thread.
  std::atomic<VerifyFirebase> firebaseReady{VerifyFirebase::Verifying};
  // The analytics service may be used.
  bool FirebaseInitialized = false;
  // Remote configuration has finished loading, or start-up failed.
  bool IsLoadRemoteConfigSucces = false;

  void Start() override;
  // Starts the dependency check.
  void InitData();
  // Waits (a frame at a time) for the check, then starts the service.
  eng::Routine InitFirebase();
  // The start-up steps once the check has passed.
  void InitializeFirebase();

  void Fields(eng::FieldVisitor& v) override { v("playerDataManager", playerDataManager); }

  // Session inactivity time-out given to the service, in seconds.
  static constexpr double kSessionTimeoutSeconds = 30 * 60;
};

}  // namespace game
