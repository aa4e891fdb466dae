#pragma once
// The typed front of the preference store for the player's data: progress,
// wallet, upgrades, skins and gifts. The services keep their own keys beside
// the code that owns them (the rating flag, ad revenue, reminders, remote
// config, the promotion cache, comfort settings). Each setter writes its key at once and each getter
// reads it at once; a key never written reads as its default. Only the level
// record is cached, so every reader shares one live DataLevel.
//
// Flags are stored as ints (1 and 0 when written from a bool). How a flag
// reads back differs per key and is part of its definition (true only when
// 1, true when not 0, true when above 0). Composite keys are a prefix, the
// TypeEquipment name (WEAPON, BULLET) and, where present, the item id:
// "DataTypeSkinBULLET12".
//
// A player's action that changes several keys (coins and what they buy, a
// pile paid and emptied) holds a Batch while it writes them: they are stored
// together, so a crash keeps the whole action or none of it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/PlayerPrefs.h"
#include "game/core/Enums.h"
#include "game/data/DataLevel.h"

namespace game {

struct DataBrokenAnim;
struct DataEmojiType;
struct DataGunItemReward;
struct DataRewardEndGame;
struct DataShopSkin;
struct DataTexture;
struct DataTypeEnemyIcon;
struct GameTables;

class PlayerDataManager : public eng::Component {
  ENG_COMPONENT(PlayerDataManager)
 public:
  // Stores every key written in its scope in one transaction (nested ones join).
  using Batch = eng::PlayerPrefs::Batch;

  // Wallet-change notification (raised by Profile).
  eng::Event<TypeItem> actionUITop;

  // Designer tables, set from the loaded GameTables (UseTables).
  const game::DataTexture* DataTexture = nullptr;
  const game::DataRewardEndGame* DataRewardEndGame = nullptr;
  const game::DataBrokenAnim* DataBrokenAnim = nullptr;
  const game::DataEmojiType* DataEmojiType = nullptr;
  const game::DataGunItemReward* DataGunItemReward = nullptr;
  const game::DataTypeEnemyIcon* DataTypeEnemyIcon = nullptr;
  const game::DataShopSkin* DataShopSkin = nullptr;
  void UseTables(const GameTables& tables);

  // The level generator's bag of monster counts (memory only).
  std::vector<int> ListRandomAmountEnemy{2, 3, 4, 5};

  // ---- Level progress ----
  // The cached record; on first use read from "DataLevel" (nothing stored: a
  // fresh record; unreadable text: a fresh record and one warning; missing
  // keys: a fresh record's values).
  DataLevel& GetDataLevel();
  // Caches the record (the live one keeps its identity), stores its JSON and
  // raises the best level reached to its level.
  void SetDataLevel(const DataLevel& dataLevel);
  static int GetMaxLevelReached();
  // Stores the larger of the stored best level and currentLevel.
  static void SetMaxLevelReached(int currentLevel);
  // The saved time limit of levels below 20, in seconds: it starts at
  // kTimeStart and loses one per fresh load down to kTimeFloor, so a stored
  // value outside that range (a damaged or edited store) reads clamped into
  // it, with one warning per run.
  static constexpr int kTimeStart = 61;
  static constexpr int kTimeFloor = 29;
  static int GetTime();
  static void SetTime(int seconds);

  // ---- End of level and special weapons ----
  static int GetCoinOffSet();
  static void SetCoinOffSet(int value);
  static int GetDestroyGunRewardCount();
  static void SetDestroyGunRewardCount(int level);
  static bool GetHasDestroyButtonShow();  // true when above 0
  static void SetHasDestroyButtonShow(bool show);
  // A stored value outside GunTypeName reads as Normal.
  static GunTypeName GetCurrentGun();
  static void SetCurrentGun(GunTypeName gun);
  static int GetDestroyBulletAmount();
  static void SetDestroyBulletAmount(int amount);
  static int GetRandomIndex();
  static void SetRandomIndex(int index);

  // ---- Wallet and rewards ----
  static int GetGold();
  static void SetGold(int gold);
  static int GetKey();
  static void SetKey(int keys);
  static int GetDamageUpLevel();
  static void SetDamageUpLevel(int level);
  static int GetDamageCoin();
  static void SetDamageCoin(int coins);
  static int GetProfitRewardLevel();
  static void SetProfitRewardLevel(int level);
  static int GetProfitRewardCoin();
  static void SetProfitRewardCoin(int coins);
  static int GetGoldOffline();
  static void SetGoldOffline(int coins);
  static int GetGoldOnline();
  static void SetGoldOnline(int coins);
  static int GetOnlineRewardCoin();
  static void SetOnlineRewardCoin(int coins);
  static int GetOnlineRewardCount();
  static void SetOnlineRewardCount(int count);
  static float GetFillValue();
  static void SetFillValue(float fill);
  static int GetLoopFill();
  static void SetLoopFill(int steps);
  static std::string GetTimeLoginOpenGift();
  static void SetTimeLoginOpenGift(std::string_view dateTime);
  static int GetProcessReceiveRewardEndGame();
  static void SetProcessReceiveRewardEndGame(int progress);
  static int GetCurrentIndexRewardEndGame();
  static void SetCurrentIndexRewardEndGame(int index);
  static void SetNumberPlay(int num);

  // ---- Skins ----
  static bool GetUnlockItem(TypeEquipment type, int id);  // true when not 0
  static void SetUnlockItem(TypeEquipment type, int id);  // stores 1
  static int GetIdItem(TypeEquipment type);               // 0 for a number outside the shop table
  static void SetIdItem(TypeEquipment type, int id);
  static int GetCacheItem(TypeEquipment type);
  static void SetCacheItem(TypeEquipment type, int id);
  static bool GetHasReward(TypeEquipment type, int id);  // true when not 0
  static void SetHasReward(TypeEquipment type, int id);  // stores 1

  // ---- Settings (true only when 1) ----
  static bool GetSoundSetting();
  static void SetSoundSetting(bool on);
  static bool GetMusicSetting();
  static void SetMusicSetting(bool on);
  static bool GetVibrationSetting();
  static void SetVibrationSetting(bool on);

 private:
  std::optional<DataLevel> dataLevel;
};

}  // namespace game
