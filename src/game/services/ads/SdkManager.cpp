/*
 * Keeps one pointer per service kind, filled and emptied through two small templates that the
 * switches share, so a further kind needs a slot and one case in each switch.
 */
#include "game/services/ads/SdkManager.h"

#include "game/core/RunServices.h"

namespace game {

SdkManager& SdkManager::Instance() { return *RunServices::Find<SdkManager>(); }

namespace {
template <class I>
void Fill(I*& slot, IService* service) {
  if (!slot) slot = dynamic_cast<I*>(service);
}
template <class I>
void Empty(I*& slot, IService* service) {
  if (slot && dynamic_cast<IService*>(slot) == service) slot = nullptr;
}
}  // namespace

void SdkManager::RegisterService(ServiceType serviceType, IService* service) {
  if (!service) return;
  switch (serviceType) {
    case ServiceType::ADVERTISEMENT: Fill(AdsManager, service); break;
    case ServiceType::BUBBLE_ADVERTISEMENT: Fill(BubbleAdManager, service); break;
    case ServiceType::MORE_GAME: Fill(MoreGamesManager, service); break;
    default: break;
  }
}

void SdkManager::UnregisterService(ServiceType serviceType, IService* service) {
  if (!service) return;
  switch (serviceType) {
    case ServiceType::ADVERTISEMENT: Empty(AdsManager, service); break;
    case ServiceType::BUBBLE_ADVERTISEMENT: Empty(BubbleAdManager, service); break;
    case ServiceType::MORE_GAME: Empty(MoreGamesManager, service); break;
    default: break;
  }
}

}  // namespace game
