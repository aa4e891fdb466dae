#include "game/data/Profile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/core/Trace.h"

namespace game {
namespace {
// Amounts have no limits, but an int must not overflow into a negative
// balance (undefined behaviour); a sum past the range stops at its end.
int Sum(int a, int b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void Profile::AddGold(int goldBonus, std::string_view where) {
  PlayerDataManager::SetGold(Sum(PlayerDataManager::GetGold(), goldBonus));
  trace::Emit(trace::Kind::CoinsPaid,
              {{"amount", goldBonus}, {"source", where}, {"balance", PlayerDataManager::GetGold()}});
  Raise(TypeItem::Coin);
}

void Profile::AddKey(int amount, std::string_view) {
  PlayerDataManager::SetKey(Sum(PlayerDataManager::GetKey(), amount));
  if (amount == 1) Raise(TypeItem::Key);
}

void Profile::Raise(TypeItem item) {
  if (PlayerDataManager* d = data_.get(); d && !d->actionUITop.Empty()) d->actionUITop.Invoke(item);
}

}  // namespace game
