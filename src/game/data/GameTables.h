#pragma once
// The designer tables, read once at start-up from one directory of JSON files
// (assets/tables): DataTexture.json, DataRewardEndGame.json, ... one per
// table, named after it. The game only reads them.
//
// Loading checks shapes and cross references (reward skins exist in the shop
// and have icons, every clip slot is filled, ...). Any fault stops the load
// with a message naming the file and the path of the value at fault:
//   "assets/tables/DataShopSkin.json: listDataShopHats[3].idSkin: expected 3 (skin-number order), found 4"
#include <string>
#include <string_view>

#include "game/data/DataBrokenAnim.h"
#include "game/data/DataEmojiType.h"
#include "game/data/DataGunItemReward.h"
#include "game/data/DataNotification.h"
#include "game/data/DataRewardEndGame.h"
#include "game/data/DataShopSkin.h"
#include "game/data/DataTexture.h"
#include "game/data/DataTypeEnemyIcon.h"

namespace game {

struct GameTables {
  game::DataTexture DataTexture;
  game::DataRewardEndGame DataRewardEndGame;
  game::DataGunItemReward DataGunItemReward;
  game::DataBrokenAnim DataBrokenAnim;
  game::DataEmojiType DataEmojiType;
  game::DataTypeEnemyIcon DataTypeEnemyIcon;
  game::DataShopSkin DataShopSkin;
  game::DataNotification DataNotification;
};

// Reads every table from `dir`. On failure returns false, leaves `tables`
// untouched and describes the first fault in `error` (never throws).
bool LoadTables(const std::string& dir, GameTables& tables, std::string* error);

// Reads one table file's text (`name` as "DataShopSkin.json") over the
// matching table of `tables`, then checks it against the others; on failure
// `tables` is untouched.
bool ReadTableText(const std::string& name, std::string_view text, GameTables& tables, std::string* error);

}  // namespace game
