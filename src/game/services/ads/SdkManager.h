#pragma once
// The run's registry of the game's outside-service facades. The first
// registration of a kind wins; later ones are ignored until it unregisters.
#include "game/services/ads/IAdsManager.h"

namespace game {

class SdkManager {
 public:
  // The run's, made on first use; a current engine is needed.
  static SdkManager& Instance();
  SdkManager() = default;

  IAdsManager* AdsManager = nullptr;
  IBubbleAdManager* BubbleAdManager = nullptr;
  IMoreGamesManager* MoreGamesManager = nullptr;

  // Fills the kind's slot when it is empty and `service` has that interface;
  // other kinds and absent services do nothing.
  void RegisterService(ServiceType serviceType, IService* service);
  // Empties the kind's slot only when it holds exactly `service`.
  void UnregisterService(ServiceType serviceType, IService* service);
};

}  // namespace game
