/*
 * Maps the player's data onto string keys in PlayerPrefs and repairs bad values on the way out. A
 * getter that clamps returns the repaired number and leaves the stored one alone until a setter
 * replaces it. The level record takes a longer path: GetDataLevel parses and repairs its JSON once
 * and caches it, and SetDataLevel writes it back and raises the best level. UseTables must run
 * before the designer tables are read; it also publishes the skin counts through RunServices,
 * where the static GetIdItem finds them.
 */
#include "game/data/PlayerDataManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/JsonUtility.h"
#include "engine/data/PlayerPrefs.h"
#include "game/core/RunServices.h"
#include "game/data/GameTables.h"

namespace game {
namespace {
using eng::PlayerPrefs;

// Skins per family in the run's shop table (0 until tables are used) and
// whether an out-of-table equipped number has been reported yet.
struct SkinTable {
  // Index 0 is WEAPON, filled from listDataShopHats; index 1 is the other family, filled from
  // listDataShopSkins. UseTables and GetIdItem must agree on this order. A count of 0 switches the
  // range check off.
  int counts[2] = {0, 0};
  // Set by GetIdItem after its first report for a family and cleared by UseTables, so newly bound
  // tables get a report of their own.
  bool warned[2] = {false, false};
};

// Builds a key per equipment type: "DataEquipSkin" and WEAPON give "DataEquipSkinWEAPON". The text
// of ToString is therefore part of the stored format; renaming a type would leave existing values
// under keys nobody reads.
std::string Composite(std::string_view prefix, TypeEquipment type) {
  return std::string(prefix) + std::string(ToString(type));
}
// Appends the id in decimal with no separator, so "HAS_REWARD", BULLET and 3 give
// "HAS_REWARDBULLET3".
std::string Composite(std::string_view prefix, TypeEquipment type, int id) {
  return Composite(prefix, type) + std::to_string(id);
}
// Writes exactly 1 for true, which the settings getters rely on because they compare with 1.
int Flag(bool on) { return on ? 1 : 0; }

// Stored counters far past anything play reaches read as this, so the +1s of
// play never overflow (a store lives on a device for years).
constexpr int kMaxStoredCount = 1000000;

// A stored count (price, level, pile) read into 0..kMaxStoredCount; the
// wallet itself may hold up to the int limit, where adding stops.
int Count(const char* key, int fallback) { return std::clamp(PlayerPrefs::GetInt(key, fallback), 0, kMaxStoredCount); }
// Coins never read below 0.
int Wallet(const char* key, int fallback) { return std::max(PlayerPrefs::GetInt(key, fallback), 0); }

// Clamps `v` into lo..hi; a change is added to `problem`.
void ClampField(int& v, int lo, int hi, const char* name, std::string& problem) {
  // With bounds 1..1000000, a level of 0 becomes 1 and adds "level 0 is out of range, read as 1".
  // A value in range adds nothing, so the caller can tell from an empty `problem` that no field
  // was changed.
  const int c = std::clamp(v, lo, hi);
  if (c == v) return;
  problem += eng::Str(problem.empty() ? "" : "; ", name, " ", v, " is out of range, read as ", c);
  v = c;
}
}  // namespace

// Keeps addresses, not copies: `tables` must outlive every use of these pointers. Calling it again
// rebinds them all.
void PlayerDataManager::UseTables(const GameTables& tables) {
  DataTexture = &tables.DataTexture;
  DataRewardEndGame = &tables.DataRewardEndGame;
  DataBrokenAnim = &tables.DataBrokenAnim;
  DataEmojiType = &tables.DataEmojiType;
  DataGunItemReward = &tables.DataGunItemReward;
  DataTypeEnemyIcon = &tables.DataTypeEnemyIcon;
  DataShopSkin = &tables.DataShopSkin;
  // The counts live in RunServices because GetIdItem is static and has no instance to ask. If no
  // SkinTable is found, the pointers above are still set.
  if (SkinTable* skins = RunServices::Find<SkinTable>()) {
    skins->counts[0] = static_cast<int>(tables.DataShopSkin.listDataShopHats.size());
    skins->counts[1] = static_cast<int>(tables.DataShopSkin.listDataShopSkins.size());
    skins->warned[0] = skins->warned[1] = false;
  }
}

// ---------------------------------------------------------------- level

DataLevel& PlayerDataManager::GetDataLevel() {
  // The reference points into the cache, so callers may edit the record in place. Such edits reach
  // the store only through SetDataLevel.
  if (dataLevel) return *dataLevel;
  DataLevel record;
  const std::string text = PlayerPrefs::GetString("DataLevel", "");
  if (!text.empty()) {
    std::string problem;
    // Reads over a default-built record, which is why keys absent from the JSON keep a fresh
    // record's values.
    if (!eng::JsonUtility::FromJsonOverwrite(text, record, &problem)) {
      // Discards anything the failed read may have left in the record, so it is either wholly
      // fresh or fully checked.
      record = DataLevel{};
      eng::Log::Warning("The stored level record \"DataLevel\" is not readable (" + problem +
                        "); starting from a fresh record");
    } else {
      // Compared as an integer because the enum may hold a stored number that names no level type.
      // NormalLevel serves as the upper bound: a type added after it would be turned into
      // NormalLevel here unless the bound moves too.
      const int type = static_cast<int>(record.levelType);
      if (type < 0 || type > static_cast<int>(LevelType::NormalLevel)) {
        record.levelType = LevelType::NormalLevel;
        problem += eng::Str(problem.empty() ? "" : "; ", "levelType ", type, " is not a level type");
      }
      // The lower bounds differ by field: the two level numbers start at 1, while -1 stays a legal
      // value for the next two. A stored -4 thus becomes 1 in displayLevel but -1 in
      // levelCountToBonus. bonusLevelIndex keeps its sign and is bounded only in size.
      ClampField(record.level, 1, kMaxStoredCount, "level", problem);
      ClampField(record.displayLevel, 1, kMaxStoredCount, "displayLevel", problem);
      ClampField(record.levelCountToBonus, -1, kMaxStoredCount, "levelCountToBonus", problem);
      ClampField(record.bonusStepInterstitialIndex, -1, kMaxStoredCount, "bonusStepInterstitialIndex", problem);
      ClampField(record.bonusLevelIndex, -kMaxStoredCount, kMaxStoredCount, "bonusLevelIndex", problem);
      // Also reached after a successful parse, since the checks above add to `problem` for each
      // value they replace.
      if (!problem.empty())
        eng::Log::Warning("The stored level record \"DataLevel\" has unreadable fields (" + problem +
                          "); they take a fresh record's values");
    }
  }
  // Cached even when the text was bad, so every reader shares one record and
  // the warning comes once; the next store replaces the bad text.
  dataLevel = record;
  return *dataLevel;
}

// Accepts the cached record itself, as when a caller edits the result of GetDataLevel and passes
// it back; the address test then skips the copy. Another record is assigned into the existing
// object, so references handed out earlier stay valid and see the new values.
void PlayerDataManager::SetDataLevel(const DataLevel& record) {
  if (!dataLevel)
    dataLevel = record;
  else if (&*dataLevel != &record)
    *dataLevel = record;
  Batch batch;  // the record and the best level reached together
  PlayerPrefs::SetString("DataLevel", eng::JsonUtility::ToJson(*dataLevel));
  // Runs while the Batch is still open; the Batch ends with the function.
  SetMaxLevelReached(dataLevel->level);
}

// A fresh or damaged store reads as level 1 at least, so callers never get 0 or less.
int PlayerDataManager::GetMaxLevelReached() {
  return std::clamp(PlayerPrefs::GetInt("DataMaxLevelReached", 1), 1, kMaxStoredCount);
}
// Only ever raises the value: with 8 stored, passing 3 writes 8 again. Comparing against the
// clamped getter also repairs the key, so a stored -5 and a level of 1 write 1.
void PlayerDataManager::SetMaxLevelReached(int currentLevel) {
  PlayerPrefs::SetInt("DataMaxLevelReached", std::max(GetMaxLevelReached(), currentLevel));
}
// Both ends are legal values: 61 and 29 pass unchanged, 80 reads as 61 and 10 as 29. The stored
// number is not rewritten here.
int PlayerDataManager::GetTime() {
  const int stored = PlayerPrefs::GetInt("TIME", kTimeStart);
  const int time = std::clamp(stored, kTimeFloor, kTimeStart);
  static bool warned = false;  // read at every level load: one line per run
  if (time != stored && !warned) {
    warned = true;
    eng::Log::Warning(
        eng::Str("Stored TIME ", stored, " is outside ", kTimeFloor, "..", kTimeStart, "; read as ", time));
  }
  return time;
}
// Stores the number as given. Callers counting down should stop at kTimeFloor, since 28 would be
// stored and then read back as 29 with a warning.
void PlayerDataManager::SetTime(int seconds) { PlayerPrefs::SetInt("TIME", seconds); }

// ---------------------------------------------------------------- end of level, special weapons

int PlayerDataManager::GetCoinOffSet() { return PlayerPrefs::GetInt("OFFSET_GOLD", 0); }
void PlayerDataManager::SetCoinOffSet(int value) { PlayerPrefs::SetInt("OFFSET_GOLD", value); }
// A key never written reads as 6, and stored numbers come back without a range check.
int PlayerDataManager::GetDestroyGunRewardCount() { return PlayerPrefs::GetInt("DESTROY_GUN_REWARD_COUNT", 6); }
void PlayerDataManager::SetDestroyGunRewardCount(int level) { PlayerPrefs::SetInt("DESTROY_GUN_REWARD_COUNT", level); }
bool PlayerDataManager::GetHasDestroyButtonShow() { return PlayerPrefs::GetInt("DESTROY_BUTTON_SHOW", 0) > 0; }
void PlayerDataManager::SetHasDestroyButtonShow(bool show) { PlayerPrefs::SetInt("DESTROY_BUTTON_SHOW", Flag(show)); }
// The range is tested before the cast, so no value outside the enum reaches a switch or table
// index. B52 acts as the last gun; one added after it would read as Normal until this bound is
// moved.
GunTypeName PlayerDataManager::GetCurrentGun() {
  const int v = PlayerPrefs::GetInt("GUN_TYPE_CURRENT", 0);
  return v >= 0 && v <= static_cast<int>(GunTypeName::B52) ? static_cast<GunTypeName>(v) : GunTypeName::Normal;
}
void PlayerDataManager::SetCurrentGun(GunTypeName gun) {
  PlayerPrefs::SetInt("GUN_TYPE_CURRENT", static_cast<int>(gun));
}
// Goes through Count, so a stored -3 reads as an empty pile of 0.
int PlayerDataManager::GetDestroyBulletAmount() { return Count("DESTROY_BULLET_AMOUNT", 0); }
void PlayerDataManager::SetDestroyBulletAmount(int amount) { PlayerPrefs::SetInt("DESTROY_BULLET_AMOUNT", amount); }
int PlayerDataManager::GetRandomIndex() { return PlayerPrefs::GetInt("RANDOM_INDEX", 0); }
void PlayerDataManager::SetRandomIndex(int index) { PlayerPrefs::SetInt("RANDOM_INDEX", index); }

// ---------------------------------------------------------------- wallet, rewards

int PlayerDataManager::GetGold() { return Wallet("GOLD", 100); }
// Stores the balance without a check; the floor of 0 is applied by GetGold, so a stored -20 reads
// as 0.
void PlayerDataManager::SetGold(int gold) { PlayerPrefs::SetInt("GOLD", gold); }
// Returns the stored number as it is, without the floor that coins have.
int PlayerDataManager::GetKey() { return PlayerPrefs::GetInt("KEY", 0); }
void PlayerDataManager::SetKey(int keys) { PlayerPrefs::SetInt("KEY", keys); }
// Like the other getters here that use Count, this reads 2000000 as 1000000 and -1 as 0. The
// fallback passes through the same clamp, so a new default must lie within that range.
int PlayerDataManager::GetDamageUpLevel() { return Count("DAMAGE_UP_LEVEL", 0); }
void PlayerDataManager::SetDamageUpLevel(int level) { PlayerPrefs::SetInt("DAMAGE_UP_LEVEL", level); }
int PlayerDataManager::GetDamageCoin() { return Count("DAMAGE_UP_COIN", 50); }
void PlayerDataManager::SetDamageCoin(int coins) { PlayerPrefs::SetInt("DAMAGE_UP_COIN", coins); }
int PlayerDataManager::GetProfitRewardLevel() { return Count("PROFIT_REWARD_LEVEL", 0); }
void PlayerDataManager::SetProfitRewardLevel(int level) { PlayerPrefs::SetInt("PROFIT_REWARD_LEVEL", level); }
int PlayerDataManager::GetProfitRewardCoin() { return Count("PROFIT_REWARD_COIN", 50); }
void PlayerDataManager::SetProfitRewardCoin(int coins) { PlayerPrefs::SetInt("PROFIT_REWARD_COIN", coins); }
int PlayerDataManager::GetGoldOffline() { return Count("GOLD_OFFLINE", 50); }
void PlayerDataManager::SetGoldOffline(int coins) { PlayerPrefs::SetInt("GOLD_OFFLINE", coins); }
int PlayerDataManager::GetGoldOnline() { return Count("GOLD_ONLINE", 500); }
void PlayerDataManager::SetGoldOnline(int coins) { PlayerPrefs::SetInt("GOLD_ONLINE", coins); }
int PlayerDataManager::GetOnlineRewardCoin() { return Count("ONLINE_REWARD_COIN", 0); }
void PlayerDataManager::SetOnlineRewardCoin(int coins) { PlayerPrefs::SetInt("ONLINE_REWARD_COIN", coins); }
int PlayerDataManager::GetOnlineRewardCount() { return Count("ONLINE_REWARD_COUNT", 0); }
void PlayerDataManager::SetOnlineRewardCount(int count) { PlayerPrefs::SetInt("ONLINE_REWARD_COUNT", count); }
float PlayerDataManager::GetFillValue() { return PlayerPrefs::GetFloat("FILL_VALUE", 0.f); }
void PlayerDataManager::SetFillValue(float fill) { PlayerPrefs::SetFloat("FILL_VALUE", fill); }
int PlayerDataManager::GetLoopFill() { return PlayerPrefs::GetInt("LOOP_FILL", 0); }
void PlayerDataManager::SetLoopFill(int steps) { PlayerPrefs::SetInt("LOOP_FILL", steps); }
std::string PlayerDataManager::GetTimeLoginOpenGift() { return PlayerPrefs::GetString("TimeLoginOpenGift", ""); }
void PlayerDataManager::SetTimeLoginOpenGift(std::string_view dateTime) {
  PlayerPrefs::SetString("TimeLoginOpenGift", dateTime);
}
// Steps 0..5 towards the end-of-game reward; the win screen wraps at 6.
int PlayerDataManager::GetProcessReceiveRewardEndGame() {
  // A new player starts at step 3, not 0. A stored 6 reads as 5 and -1 as 0.
  return std::clamp(PlayerPrefs::GetInt("ProcessReceiveEndGame", 3), 0, 5);
}
void PlayerDataManager::SetProcessReceiveRewardEndGame(int progress) {
  PlayerPrefs::SetInt("ProcessReceiveEndGame", progress);
}
// Bounded by Count only, not by the length of any reward list; a caller that indexes a list has to
// check that itself.
int PlayerDataManager::GetCurrentIndexRewardEndGame() { return Count("CurrentRewardEndGame", 0); }
void PlayerDataManager::SetCurrentIndexRewardEndGame(int index) { PlayerPrefs::SetInt("CurrentRewardEndGame", index); }
void PlayerDataManager::SetNumberPlay(int num) { PlayerPrefs::SetInt("NumberPlay", num); }

// ---------------------------------------------------------------- skins

bool PlayerDataManager::GetUnlockItem(TypeEquipment type, int id) {
  return PlayerPrefs::GetInt(Composite("DataTypeSkin", type, id), 0) != 0;
}
// One way: it can only write 1, so repeating it changes nothing, and locking an item again would
// need a separate write.
void PlayerDataManager::SetUnlockItem(TypeEquipment type, int id) {
  PlayerPrefs::SetInt(Composite("DataTypeSkin", type, id), 1);
}

// Skin numbers are positions in the shop list, so with 20 bullet skins the valid ids are 0..19 and
// a stored 20 reads as 0. The store keeps the 20, and the skin returns if a later table has it.
int PlayerDataManager::GetIdItem(TypeEquipment type) {
  const int id = PlayerPrefs::GetInt(Composite("DataEquipSkin", type), 0);
  const size_t t = type == TypeEquipment::WEAPON ? 0 : 1;
  // A stored number the shop table has no skin for (an old or edited store)
  // shows the default skin rather than no model at all.
  SkinTable* skins = RunServices::Find<SkinTable>();
  // Without a SkinTable or with a count still 0 there is nothing to check against, and the id is
  // returned as stored.
  if (skins && skins->counts[t] > 0 && (id < 0 || id >= skins->counts[t])) {
    if (!skins->warned[t])
      eng::Log::Warning(eng::Str("Equipped ", t == 0 ? "weapon" : "bullet", " skin ", id,
                                 " is not in the shop table; using the default skin"));
    skins->warned[t] = true;
    return 0;
  }
  return id;
}
// Does not check the id against the shop table; GetIdItem does that on each read, when the tables
// in use are known.
void PlayerDataManager::SetIdItem(TypeEquipment type, int id) {
  PlayerPrefs::SetInt(Composite("DataEquipSkin", type), id);
}
// A separate key from the equipped skin, and not checked against the shop table as GetIdItem is.
int PlayerDataManager::GetCacheItem(TypeEquipment type) {
  return PlayerPrefs::GetInt(Composite("CacheEquipSkin", type), 0);
}
void PlayerDataManager::SetCacheItem(TypeEquipment type, int id) {
  PlayerPrefs::SetInt(Composite("CacheEquipSkin", type), id);
}
bool PlayerDataManager::GetHasReward(TypeEquipment type, int id) {
  return PlayerPrefs::GetInt(Composite("HAS_REWARD", type, id), 0) != 0;
}
// Records the reward per type and id, and like SetUnlockItem can only set the mark, not clear it.
void PlayerDataManager::SetHasReward(TypeEquipment type, int id) {
  PlayerPrefs::SetInt(Composite("HAS_REWARD", type, id), 1);
}

// ---------------------------------------------------------------- settings

bool PlayerDataManager::GetSoundSetting() { return PlayerPrefs::GetInt("SOUND_SETTING", 1) == 1; }
void PlayerDataManager::SetSoundSetting(bool on) { PlayerPrefs::SetInt("SOUND_SETTING", Flag(on)); }
// On for a new player, because the fallback is 1. Any stored number but 1, even 2, reads as off,
// unlike the skin flags.
bool PlayerDataManager::GetMusicSetting() { return PlayerPrefs::GetInt("MUSIC_SETTING", 1) == 1; }
void PlayerDataManager::SetMusicSetting(bool on) { PlayerPrefs::SetInt("MUSIC_SETTING", Flag(on)); }
bool PlayerDataManager::GetVibrationSetting() { return PlayerPrefs::GetInt("VIBRATION_SETTING", 1) == 1; }
void PlayerDataManager::SetVibrationSetting(bool on) { PlayerPrefs::SetInt("VIBRATION_SETTING", Flag(on)); }

}  // namespace game
