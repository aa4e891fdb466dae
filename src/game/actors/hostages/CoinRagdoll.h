#pragma once
// A coin scatterer: spawns a handful of coins around itself from the pool,
// throws them outward and takes them back when it goes. As a pooled burst
// (the coin carrier's death effect) it spawns and drops its coins each time
// it is enabled and clears them when it is disabled.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class EnemyCoin;

class CoinRagdoll : public eng::Component {
  ENG_COMPONENT(CoinRagdoll)
 public:
  static constexpr float kSpawnRadius = 6.f;  // coins appear within this sphere, metres
  static constexpr float kDropForce = 5.f;    // explosion force of the drop
  static constexpr float kDropRadius = 3.f;   // metres

  eng::Ref<eng::GameObject> coinPrefab;             // coin template (an EnemyCoin)
  std::vector<eng::Ref<eng::GameObject>> coinList;  // coins spawned and not cleared
  eng::Ref<eng::GameObject> _coin;                  // the last coin spawned
  int coinsOnEnable = 0;                            // coins spawned and dropped on every enable; 0: none
  int coinsShown = 0;                               // coins the burst stands for, split over the texts of its coins

  void GeneratingCoin(int count);
  void DropCoin();
  void ClearingCoin();

  void Fields(eng::FieldVisitor& v) override {
    v("coinPrefab", coinPrefab);
    v("coinsOnEnable", coinsOnEnable);
    v("coinsShown", coinsShown);
  }
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
