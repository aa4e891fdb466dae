#pragma once
// The wallet: coins ("GOLD") and keys ("KEY") in the preference store. Gains
// go through here and raise PlayerDataManager::actionUITop so the top bar can
// animate. It holds no amounts of its own: every change is read-add-store
// from the stored value. Spending coins is written by the spending screen
// with PlayerDataManager::SetGold.
#include <string_view>

#include "engine/core/Object.h"
#include "game/data/PlayerDataManager.h"

namespace game {

class Profile {
 public:
  // The notification is raised through `data`; without it (or once it is
  // destroyed) amounts still change, silently.
  explicit Profile(PlayerDataManager* data = nullptr) : data_(data) {}

  int GetGold() const { return PlayerDataManager::GetGold(); }
  // Stores coins + goldBonus, then raises Coin if anyone listens. `_analytic`
  // names the source ("end_game", "enemy_coin", ...); the wallet ignores it.
  void AddGold(int goldBonus, std::string_view _analytic = {});
  int GetKey() const { return PlayerDataManager::GetKey(); }
  // Stores keys + amount (amount may be negative); raises Key only for a
  // gain of exactly one key, as the top bar animates one key at a time.
  void AddKey(int amount, std::string_view _analytic = {});
  void SetNumberPlay(int num) { PlayerDataManager::SetNumberPlay(num); }

 private:
  void Raise(TypeItem item);
  eng::Ref<PlayerDataManager> data_;
};

}  // namespace game
