/*
 * Pays the coins into the wallet before spawning the pooled burst that shows them, so a missing
 * template or a failed spawn costs only the effect, and null can come back although the gold was
 * paid.
 */
#include "game/actors/hostages/CoinDrop.h"

#include "engine/core/Log.h"
#include "game/actors/hostages/CoinRagdoll.h"
#include "game/actors/hostages/HostageTemplates.h"
#include "game/core/PlayState.h"
#include "game/core/SimplePool.h"
#include "game/data/Profile.h"

namespace game {

CoinRagdoll* CoinDrop::Burst(const glm::vec3& position, int coins, std::string_view source) {
  if (coins <= 0) {
    if (coins < 0) eng::Log::Warning(eng::Format("Coin burst of {0} coins refused", coins));
    return nullptr;
  }
  PlayState* gm = PlayState::Instance();
  if (Profile* wallet = gm ? gm->GetProfile() : nullptr) {
    wallet->AddGold(coins, source);
  } else {
    Profile{}.AddGold(coins, source);
  }
  eng::GameObject* prefab = HostageTemplates::Get(HostageTemplates::kCoinBurst);
  if (!prefab) return nullptr;
  eng::GameObject* go = SimplePool::Spawn(prefab, position, prefab->transform().rotation(), false);
  CoinRagdoll* burst = go ? go->GetComponent<CoinRagdoll>() : nullptr;
  if (!burst) return nullptr;
  // Set while the burst is still inactive: enabling it runs CoinRagdoll::OnEnable, which splits
  // coinsShown over the coins' texts at once.
  burst->coinsShown = coins;
  go->SetActive(true);
  return burst;
}

}  // namespace game
