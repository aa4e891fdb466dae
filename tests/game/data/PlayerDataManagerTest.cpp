/*
 * Pins how PlayerDataManager maps to stored preferences: key names, defaults, enum numbers and the
 * limits applied on reading. Tests write through one side, a setter or a raw PlayerPrefs call, and
 * read through the other, so a matching mistake in getter and setter cannot hide. Most accessors
 * are static and work on the store directly, while the DataLevel record lives in the instance and
 * is stored as JSON under one key. Tests of that record create further managers to see what a new
 * launch would read. Key strings are spelled out because a renamed key would lose saved progress.
 */
#include "game/data/PlayerDataManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "MemoryPrefs.h"
#include "engine/core/Log.h"
#include "engine/data/PlayerPrefs.h"

namespace game {
namespace {

using PDM = PlayerDataManager;
using eng::PlayerPrefs;

// The base class installs the empty store before data is constructed and removes it after data is
// destroyed, so the manager has a store for its whole life.
class PlayerDataManagerTest : public support::MemoryPrefsTest {
 protected:
  PlayerDataManager data;
};

// A null get or set skips that half of the check for the key.
struct IntKey {
  const char* key;
  int fallback;
  int (*get)();
  void (*set)(int);
};

TEST_F(PlayerDataManagerTest, IntKeysReadTheirDefaultsAndWriteThroughAtOnce) {
  const IntKey keys[] = {
      {"DataMaxLevelReached", 1, &PDM::GetMaxLevelReached, nullptr},
      {"OFFSET_GOLD", 0, &PDM::GetCoinOffSet, &PDM::SetCoinOffSet},
      {"DESTROY_GUN_REWARD_COUNT", 6, &PDM::GetDestroyGunRewardCount, &PDM::SetDestroyGunRewardCount},
      {"DESTROY_BULLET_AMOUNT", 0, &PDM::GetDestroyBulletAmount, &PDM::SetDestroyBulletAmount},
      {"RANDOM_INDEX", 0, &PDM::GetRandomIndex, &PDM::SetRandomIndex},
      {"GOLD", 100, &PDM::GetGold, &PDM::SetGold},
      {"KEY", 0, &PDM::GetKey, &PDM::SetKey},
      {"DAMAGE_UP_LEVEL", 0, &PDM::GetDamageUpLevel, &PDM::SetDamageUpLevel},
      {"DAMAGE_UP_COIN", 50, &PDM::GetDamageCoin, &PDM::SetDamageCoin},
      {"PROFIT_REWARD_LEVEL", 0, &PDM::GetProfitRewardLevel, &PDM::SetProfitRewardLevel},
      {"PROFIT_REWARD_COIN", 50, &PDM::GetProfitRewardCoin, &PDM::SetProfitRewardCoin},
      {"GOLD_OFFLINE", 50, &PDM::GetGoldOffline, &PDM::SetGoldOffline},
      {"GOLD_ONLINE", 500, &PDM::GetGoldOnline, &PDM::SetGoldOnline},
      {"ONLINE_REWARD_COIN", 0, &PDM::GetOnlineRewardCoin, &PDM::SetOnlineRewardCoin},
      {"ONLINE_REWARD_COUNT", 0, &PDM::GetOnlineRewardCount, &PDM::SetOnlineRewardCount},
      {"LOOP_FILL", 0, &PDM::GetLoopFill, &PDM::SetLoopFill},
      {"CurrentRewardEndGame", 0, &PDM::GetCurrentIndexRewardEndGame, &PDM::SetCurrentIndexRewardEndGame},
      {"NumberPlay", 0, nullptr, &PDM::SetNumberPlay},
  };
  for (const IntKey& k : keys) {
    // The default has to be read first, while nothing is stored under the key.
    if (k.get) {
      EXPECT_EQ(k.get(), k.fallback) << k.key;
    }
    if (k.set) {
      k.set(1234);
      // The fallback of -99 differs from the written value, so a setter that used another key
      // would show as -99.
      EXPECT_EQ(PlayerPrefs::GetInt(k.key, -99), 1234) << k.key;
    }
    // A raw write behind the manager's back: a getter that kept its own copy would still return
    // 1234.
    PlayerPrefs::SetInt(k.key, 77);
    if (k.get) {
      EXPECT_EQ(k.get(), 77) << k.key;
    }
  }
}

// The level clock's saved limit reads inside what the level rules can make
// (61 falling to 29): -5 lost every try at once, INT_MAX removed the limit.
TEST_F(PlayerDataManagerTest, StoredTimeLimitReadsInsideTheRangeTheLevelRulesMake) {
  // With nothing stored the limit reads 61, the top of the allowed range.
  EXPECT_EQ(PDM::GetTime(), 61);
  PDM::SetTime(45);
  EXPECT_EQ(PlayerPrefs::GetInt("TIME"), 45);
  eng::LogCapture log;
  // Covers both ends, one step outside each (28 reads 29, 62 reads 61) and the int extremes.
  const std::pair<int, int> cases[] = {{45, 45}, {29, 29}, {61, 61},      {28, 29},     {0, 29},
                                       {-5, 29}, {62, 61}, {INT_MAX, 61}, {INT_MIN, 29}};
  for (auto [stored, reads] : cases) {
    PlayerPrefs::SetInt("TIME", stored);
    EXPECT_EQ(PDM::GetTime(), reads) << stored;
    // The second read must give the same value and must not log again, which the count below
    // relies on.
    EXPECT_EQ(PDM::GetTime(), reads) << stored;
  }
  // Six stored values are out of range and each is read twice, which makes twelve clamped reads
  // but only one warning.
  EXPECT_EQ(log.CountContaining("Stored TIME", eng::LogLevel::Warning), 1u);
}

TEST_F(PlayerDataManagerTest, OtherTypedKeys) {
  EXPECT_FLOAT_EQ(PDM::GetFillValue(), 0.f);
  PDM::SetFillValue(0.25f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("FILL_VALUE"), 0.25f);
  EXPECT_EQ(PDM::GetTimeLoginOpenGift(), "");
  PDM::SetTimeLoginOpenGift("12/23/2026 05:00:00");
  EXPECT_EQ(PlayerPrefs::GetString("TimeLoginOpenGift"), "12/23/2026 05:00:00");

  EXPECT_EQ(PDM::GetCurrentGun(), GunTypeName::Normal);
  PDM::SetCurrentGun(GunTypeName::Bazooka);
  // The gun is stored as its enum number, so reordering GunTypeName would change the weapon in
  // existing saves.
  EXPECT_EQ(PlayerPrefs::GetInt("GUN_TYPE_CURRENT"), 2);
  EXPECT_EQ(PDM::GetCurrentGun(), GunTypeName::Bazooka);
  PlayerPrefs::SetInt("GUN_TYPE_CURRENT", 42);  // corrupt: not a weapon
  EXPECT_EQ(PDM::GetCurrentGun(), GunTypeName::Normal);
}

struct FlagCase {
  const char* key;
  bool (*get)();
  void (*set)(bool);
  bool fresh;  // read with nothing stored
  int stored;  // then with this raw value stored
  bool readsAs;
};

// The two read rules part at 2: the destroy button reads it as true, the sound setting as false.
// They also differ when nothing is stored, where the button is off and the settings are on.
TEST_F(PlayerDataManagerTest, FlagsFollowTheirOwnReadRules) {
  const FlagCase cases[] = {
      // true when above 0
      {"DESTROY_BUTTON_SHOW", &PDM::GetHasDestroyButtonShow, &PDM::SetHasDestroyButtonShow, false, 2, true},
      {"DESTROY_BUTTON_SHOW", &PDM::GetHasDestroyButtonShow, &PDM::SetHasDestroyButtonShow, false, -1, false},
      // true only when 1
      {"SOUND_SETTING", &PDM::GetSoundSetting, &PDM::SetSoundSetting, true, 2, false},
      {"MUSIC_SETTING", &PDM::GetMusicSetting, &PDM::SetMusicSetting, true, 0, false},
      {"VIBRATION_SETTING", &PDM::GetVibrationSetting, &PDM::SetVibrationSetting, true, -1, false},
  };
  for (const FlagCase& c : cases) {
    // DESTROY_BUTTON_SHOW appears in two rows and each row ends with 0 stored, so the key is
    // deleted to get a fresh read again.
    PlayerPrefs::DeleteKey(c.key);
    EXPECT_EQ(c.get(), c.fresh) << c.key;
    PlayerPrefs::SetInt(c.key, c.stored);
    EXPECT_EQ(c.get(), c.readsAs) << c.key << " = " << c.stored;
    // Setters write exactly 1 or 0, the values on which both read rules agree.
    c.set(true);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), 1) << c.key;
    c.set(false);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), 0) << c.key;
  }
}

TEST_F(PlayerDataManagerTest, SkinKeysAreComposedFromTypeNameAndId) {
  EXPECT_EQ(PDM::GetIdItem(TypeEquipment::WEAPON), 0);
  // The key is a prefix plus the type's name, here "DataEquipSkin" and "WEAPON". Renaming a type
  // would therefore orphan its saved values.
  PlayerPrefs::SetInt("DataEquipSkinWEAPON", 4);
  EXPECT_EQ(PDM::GetIdItem(TypeEquipment::WEAPON), 4);
  PDM::SetIdItem(TypeEquipment::BULLET, 6);
  EXPECT_EQ(PlayerPrefs::GetInt("DataEquipSkinBULLET"), 6);
  // The cached id has its own prefix, so storing 3 here leaves the equipped id of 4 alone.
  PDM::SetCacheItem(TypeEquipment::WEAPON, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("CacheEquipSkinWEAPON"), 3);
  EXPECT_EQ(PDM::GetCacheItem(TypeEquipment::BULLET), 0);

  EXPECT_FALSE(PDM::GetUnlockItem(TypeEquipment::BULLET, 12));
  PDM::SetUnlockItem(TypeEquipment::BULLET, 12);
  EXPECT_EQ(PlayerPrefs::GetInt("DataTypeSkinBULLET12"), 1);
  // The type is part of the key, so unlocking bullet 12 must not unlock weapon 12.
  EXPECT_FALSE(PDM::GetUnlockItem(TypeEquipment::WEAPON, 12));
  PlayerPrefs::SetInt("DataTypeSkinWEAPON1", -3);  // true when not 0
  EXPECT_TRUE(PDM::GetUnlockItem(TypeEquipment::WEAPON, 1));

  PDM::SetHasReward(TypeEquipment::WEAPON, 2);
  // The adjacent literals join into "HAS_REWARDWEAPON2", with no separator between the parts.
  EXPECT_EQ(PlayerPrefs::GetInt("HAS_REWARD"
                                "WEAPON2"),
            1);
  EXPECT_TRUE(PDM::GetHasReward(TypeEquipment::WEAPON, 2));
  EXPECT_FALSE(PDM::GetHasReward(TypeEquipment::BULLET, 2));
}

TEST_F(PlayerDataManagerTest, FreshInstallationHasAFreshLevelRecord) {
  DataLevel& d = data.GetDataLevel();
  EXPECT_EQ(d, DataLevel{});
  EXPECT_EQ(&data.GetDataLevel(), &d);  // one live record
  // Reading must not store anything: the key stays absent until the record is set.
  EXPECT_FALSE(PlayerPrefs::HasKey("DataLevel"));
}

TEST_F(PlayerDataManagerTest, StoringTheRecordKeepsItLiveAndNeverLowersTheBestLevel) {
  DataLevel& live = data.GetDataLevel();
  live.level = 5;
  // The argument is the live record itself, so storing has to cope with being handed its own
  // object.
  data.SetDataLevel(live);
  EXPECT_EQ(PDM::GetMaxLevelReached(), 5);
  DataLevel other;
  other.level = 3;
  other.displayLevel = 9;
  data.SetDataLevel(other);
  // The best level is a maximum: 5 raised it from 1, and storing level 3 afterwards leaves it at
  // 5.
  EXPECT_EQ(PDM::GetMaxLevelReached(), 5);
  EXPECT_EQ(live.level, 3);  // readers holding the live record see the stored one
  EXPECT_EQ(live.displayLevel, 9);

  // A second manager on the same store has no live record yet, so it has to parse what the first
  // one wrote.
  PlayerDataManager nextRun;  // a new launch reads the stored JSON
  EXPECT_EQ(nextRun.GetDataLevel(), other);
}

TEST_F(PlayerDataManagerTest, StoredRecordMissingKeysTakesFreshValues) {
  PlayerPrefs::SetString("DataLevel", R"({"level":12,"isKeyCollected":true})");
  DataLevel expected;
  expected.level = 12;
  expected.isKeyCollected = true;
  eng::LogCapture log;
  EXPECT_EQ(data.GetDataLevel(), expected);
  // A missing key is normal, so it takes the default without a warning.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0u);
}

TEST_F(PlayerDataManagerTest, UnreadableRecordReadsFreshWithOneWarning) {
  // Three groups: broken syntax, valid JSON that is not an object, and objects with one bad field.
  const char* texts[] = {"{not json",
                         "42",
                         "[1,2]",
                         "null",
                         R"("level")",
                         R"({"level":3,"levelType":9})",
                         R"({"level":"seven","displayLevel":4})"};
  for (const char* text : texts) {
    PlayerPrefs::SetString("DataLevel", text);
    // A manager keeps its live record after the first read, so each text needs a new one.
    PlayerDataManager fresh;
    eng::LogCapture log;
    DataLevel d = fresh.GetDataLevel();
    // A second read, to show that the warning is not repeated.
    fresh.GetDataLevel();
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u) << text;
    EXPECT_EQ(log.CountContaining("DataLevel", eng::LogLevel::Warning), 1u) << text;
    // Fields that could not be read hold a fresh record's values.
    EXPECT_EQ(d.levelType, LevelType::NormalLevel) << text;
    // Recovery works field by field: with levelType 9 the good level 3 is kept, while "seven"
    // makes the level fall back to 1.
    EXPECT_EQ(d.level, std::string_view(text).find("\"level\":3") != std::string_view::npos ? 3 : 1) << text;
  }
}

TEST_F(PlayerDataManagerTest, LevelGeneratorBagStartsWithTwoToFive) {
  EXPECT_EQ(data.ListRandomAmountEnemy, (std::vector<int>{2, 3, 4, 5}));
}

// Absurd stored values are clamped on read, so the +1s of play cannot overflow.
TEST_F(PlayerDataManagerTest, AbsurdStoredCountersAreClampedOnRead) {
  PlayerPrefs::SetString("DataLevel", R"({"level":2147483647,"levelType":1,"displayLevel":2147483647,)"
                                      R"("levelCountToBonus":-2147483648,"bonusStepInterstitialIndex":2147483647})");
  PlayerPrefs::SetInt("DataMaxLevelReached", INT_MAX);
  PlayerPrefs::SetInt("ProcessReceiveEndGame", INT_MAX);
  eng::LogCapture log;
  const DataLevel& d = data.GetDataLevel();
  // Four fields of the record are out of range, yet they share a single warning.
  EXPECT_EQ(log.CountContaining("out of range", eng::LogLevel::Warning), 1u);
  // A loose bound on purpose: it proves there is room for further increments without fixing the
  // exact limit.
  EXPECT_LT(d.level, INT_MAX / 2);
  EXPECT_LT(d.displayLevel, INT_MAX / 2);
  // This counter's lower limit is -1, not 0.
  EXPECT_EQ(d.levelCountToBonus, -1);
  EXPECT_LT(d.bonusStepInterstitialIndex, INT_MAX / 2);
  EXPECT_LT(PDM::GetMaxLevelReached(), INT_MAX / 2);
  EXPECT_EQ(PDM::GetProcessReceiveRewardEndGame(), 5);
  // The low end: a negative best level reads as 1, the same as on a fresh install.
  PlayerPrefs::SetInt("DataMaxLevelReached", -7);
  EXPECT_EQ(PDM::GetMaxLevelReached(), 1);
}

}  // namespace
}  // namespace game
