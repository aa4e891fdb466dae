/*
 * Checks that Profile adds to the stored wallet through PlayerDataManager and raises actionUITop
 * for the interface. Amounts are read back from the store, and raised events are collected in a
 * list, so each test can compare both effects of one call. Tests call Listen only when they want
 * events recorded.
 */
#include "game/data/Profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "MemoryPrefs.h"
#include "engine/data/PlayerPrefs.h"

namespace game {
namespace {

class ProfileTest : public support::MemoryPrefsTest {
 protected:
  void Listen() {
    data.actionUITop.Add([this](TypeItem t) { raised.push_back(t); });
  }
  PlayerDataManager data;
  // Declared after data because it keeps a pointer to it.
  Profile profile{&data};
  std::vector<TypeItem> raised;
};

TEST_F(ProfileTest, FreshInstallationAmounts) {
  EXPECT_EQ(profile.GetGold(), 100);
  EXPECT_EQ(profile.GetKey(), 0);
}

TEST_F(ProfileTest, GoldIsStoredAtOnceAndRaisesCoinOnlyWhenSomeoneListens) {
  profile.AddGold(500, "end_game");
  EXPECT_EQ(eng::PlayerPrefs::GetInt("GOLD"), 600);
  Listen();
  // Read-add-store from the stored value, not from anything cached.
  PlayerDataManager::SetGold(10);
  // 10 + 50 gives 60; a cached balance of 600 would have given 650.
  profile.AddGold(50, "enemy_coin");
  EXPECT_EQ(profile.GetGold(), 60);
  // One event only: the gain made before Listen is not delivered later.
  EXPECT_EQ(raised, std::vector<TypeItem>{TypeItem::Coin});
}

TEST_F(ProfileTest, KeysRaiseKeyOnlyForAGainOfOne) {
  Listen();
  profile.AddKey(3, "");
  EXPECT_EQ(profile.GetKey(), 3);
  EXPECT_TRUE(raised.empty());
  profile.AddKey(1, "");
  EXPECT_EQ(profile.GetKey(), 4);
  EXPECT_EQ(raised, std::vector<TypeItem>{TypeItem::Key});
  profile.AddKey(-1, "");
  profile.AddKey(-5, "");
  // 4 - 1 - 5 = -2.
  EXPECT_EQ(profile.GetKey(), -2);  // no limits: stored as is
  EXPECT_EQ(raised.size(), 1u);
}

TEST_F(ProfileTest, NumberPlayAndNoManager) {
  profile.SetNumberPlay(-1);
  // The fallback of 7 tells a stored -1 from a missing key.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("NumberPlay", 7), -1);
  // With no manager attached, gold still goes through the store: the default 100 plus 1.
  Profile detached;
  detached.AddGold(1);
  EXPECT_EQ(detached.GetGold(), 101);
}

TEST_F(ProfileTest, HugeGainDoesNotWrapIntoDebt) {
  // The sum would pass the limit by 95, so it stops at INT_MAX. The next gain starts from the
  // limit itself.
  PlayerDataManager::SetGold(INT_MAX - 5);
  profile.AddGold(100);
  EXPECT_EQ(profile.GetGold(), INT_MAX);
  profile.AddGold(1);
  EXPECT_EQ(profile.GetGold(), INT_MAX);
}

// Stored counts the lobby adds 1 or 50 to read clamped, so no sum overflows;
// coins stay as stored up to the int limit but never read negative.
TEST_F(ProfileTest, AbsurdStoredWalletCountsReadClamped) {
  // Gold is the exception among these keys: it has a floor of 0 but no ceiling of 1000000.
  struct Case {
    const char* key;
    int stored;
    int (*get)();
    int expected;
  } cases[] = {
      {"GOLD", INT_MAX, &PlayerDataManager::GetGold, INT_MAX},
      {"GOLD", INT_MIN, &PlayerDataManager::GetGold, 0},
      {"DAMAGE_UP_COIN", INT_MAX, &PlayerDataManager::GetDamageCoin, 1000000},
      {"DAMAGE_UP_LEVEL", INT_MAX, &PlayerDataManager::GetDamageUpLevel, 1000000},
      {"PROFIT_REWARD_COIN", INT_MAX, &PlayerDataManager::GetProfitRewardCoin, 1000000},
      {"PROFIT_REWARD_LEVEL", INT_MIN, &PlayerDataManager::GetProfitRewardLevel, 0},
      {"GOLD_OFFLINE", INT_MAX, &PlayerDataManager::GetGoldOffline, 1000000},
      {"GOLD_ONLINE", INT_MAX, &PlayerDataManager::GetGoldOnline, 1000000},
      {"ONLINE_REWARD_COIN", INT_MAX, &PlayerDataManager::GetOnlineRewardCoin, 1000000},
      {"CurrentRewardEndGame", INT_MAX, &PlayerDataManager::GetCurrentIndexRewardEndGame, 1000000},
  };
  for (const Case& c : cases) {
    eng::PlayerPrefs::SetInt(c.key, c.stored);
    EXPECT_EQ(c.get(), c.expected) << c.key << " stored as " << c.stored;
  }
}

}  // namespace
}  // namespace game
