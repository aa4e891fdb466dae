#include "game/actors/hostages/CoinRagdoll.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/actors/hostages/EnemyCoin.h"
#include "game/core/SimplePool.h"

namespace game {

void CoinRagdoll::OnEnable() {
  if (coinsOnEnable <= 0) return;
  GeneratingCoin(coinsOnEnable);
  DropCoin();
}

void CoinRagdoll::OnDisable() { ClearingCoin(); }

void CoinRagdoll::GeneratingCoin(int count) {
  eng::GameObject* prefab = coinPrefab.get();
  if (!prefab) {
    eng::Log::Warning(eng::Format("Coin burst {0} has no coin template", gameObject()->name));
    return;
  }
  const size_t first = coinList.size();
  for (int i = 0; i < count; ++i) {
    const glm::vec3 at = transform()->position() + eng::Random::insideUnitSphere() * kSpawnRadius;
    eng::GameObject* coin = SimplePool::Spawn(prefab, at, glm::quat(1.f, 0.f, 0.f, 0.f));
    if (!coin) continue;
    coinList.emplace_back(coin);
    _coin = coin;
  }
  // Each new coin's text shows its share; the shares add up to the whole.
  const int made = static_cast<int>(coinList.size() - first);
  for (int i = 0; i < made; ++i)
    if (eng::GameObject* c = coinList[first + static_cast<size_t>(i)].get())
      if (EnemyCoin* coin = c->GetComponent<EnemyCoin>())
        coin->value = coinsShown > 0 ? coinsShown / made + (i < coinsShown % made ? 1 : 0) : 0;
}

void CoinRagdoll::DropCoin() {
  // The burst and its coins live side by side under the pool storage, so
  // the burst's position is the centre they fly from.
  const glm::vec3 centre = transform()->position();
  for (auto& ref : coinList) {
    eng::GameObject* c = ref.get();
    EnemyCoin* coin = c ? c->GetComponent<EnemyCoin>() : nullptr;
    eng::Rigidbody* rb = coin ? coin->CoinRb.get() : nullptr;
    if (!rb) continue;
    rb->SetKinematic(false);
    rb->AddExplosionForce(kDropForce, centre, kDropRadius);
  }
}

void CoinRagdoll::ClearingCoin() {
  for (auto& ref : coinList)
    if (eng::GameObject* c = ref.get()) SimplePool::Despawn(c);
  coinList.clear();
  _coin.reset();
}

}  // namespace game
