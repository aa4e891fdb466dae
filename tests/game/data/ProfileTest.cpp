#include "game/data/Profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "MemoryPrefs.h"

namespace game {
namespace {

class ProfileTest : public testing::MemoryPrefsTest {
 protected:
  void Listen() {
    data.actionUITop.Add([this](TypeItem t) { raised.push_back(t); });
  }
  PlayerDataManager data;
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
  profile.AddGold(50, "enemy_coin");
  EXPECT_EQ(profile.GetGold(), 60);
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
  EXPECT_EQ(profile.GetKey(), -2);  // no limits: stored as is
  EXPECT_EQ(raised.size(), 1u);
}

TEST_F(ProfileTest, NumberPlayAndNoManager) {
  profile.SetNumberPlay(-1);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("NumberPlay", 7), -1);
  Profile detached;
  detached.AddGold(1);
  EXPECT_EQ(detached.GetGold(), 101);
}

TEST_F(ProfileTest, HugeGainDoesNotWrapIntoDebt) {
  PlayerDataManager::SetGold(INT_MAX - 5);
  profile.AddGold(100);
  EXPECT_EQ(profile.GetGold(), INT_MAX);
}

}  // namespace
}  // namespace game
