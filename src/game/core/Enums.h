/*
 * Defines plain enum classes for level, actor, weapon, reward and ad code, with a ToString for
 * five of them. ToString uses the number as a table index, so those five must run from 0 without
 * gaps, and a new member needs its name at the same position in Enums.cpp.
 */
#pragma once
// The game's shared enumerations. Values are fixed: they are what the
// preference store and the designer tables hold.
#include <string_view>

namespace game {

enum class GameState { LOBBY = 0, REVIVE = 1, IN_GAME = 2, END_GAME = 3 };

enum class LevelType { Bonus = 0, Tutorial = 1, NormalLevel = 2 };

enum class LevelResult { NotDecided = 0, Win = 1, Lose = 2 };

enum class InfoType { TIME = 0, KILL = 1, CASUALTY = 2 };

enum class GenType { ENEMY = 0, HOSTAGE = 1, BUILDING = 2 };

enum class StateSelection { IDLE = 0, NO_ATTACK = 1, PATROL = 2 };

enum class HostageStateSelection { IDLE = 0, HIDE = 1 };

enum class DestroySelection { BODY = 0, PART = 1, BOTH = 2 };

enum class SkyboxTopic { CrowdCity = 0, Beach = 1, Bonus = 2 };

// Numbered differently from StateSelection, where IDLE is 0 and PATROL is 2, so convert by name
// and not by cast.
enum class EnemyState { Patrol = 0, Idle = 1, Throw = 2, Attack = 3, Injured = 4, Die = 5 };

enum class PartListName { RightArm = 0, LeftArm = 1, RightLeg = 2, LeftLeg = 3, Head = 4, Hips = 5, Tail = 6 };

// The value 2 is skipped, so these numbers are not positions in a packed four-entry table.
enum class StateAnim { Attack = 0, Idle = 1, Run = 3, Standup = 4 };

enum class AttackAnimType { KillAttack = 0, BreakAttack = 1 };

enum class AnimOverrideName {
  BrokenLeftArm = 0,
  BrokenRightArm = 1,
  BrokenLeftLeg = 2,
  BrokenRightLeg = 3,
  CrawlUp = 4,
  CrawlMove = 5,
  StompLeft = 6,
  StompRight = 7,
  Break = 8,
};
// Must stay one above the last value, here 8 + 1 = 9; nothing derives it from the enumeration.
inline constexpr int kAnimOverrideNameCount = 9;

// Idle and Hide are 1 and 2 here but 0 and 1 in HostageStateSelection, so a cast between the two
// gives the wrong state.
enum class HostageState { Welcome = 0, Idle = 1, Hide = 2, Die = 3, Boom = 4, OnBuilding = 5 };

enum class EmojiType { Happy = 0, Sad = 1 };

enum class GunTypeName { Normal = 0, Cannon = 1, Bazooka = 2, Plasma = 3, B52 = 4 };

enum class TypeEquipment { WEAPON = 0, BULLET = 1 };

enum class TypeItem { Coin = 0, Key = 1 };

enum class TypeLobbyRewardButton { DAMAGE_UP = 0, PROFIT_UP = 1 };

enum class TypeDialogReward { LUCKY_WHEEL = 0, END_GAME = 1 };

enum class RewardAdStatus {
  NoInternet = 0,
  ShowVideoReward = 1,
  ShowInterstitialReward = 2,
  NoVideoNoInterstitialReward = 3
};

enum class AdFormat { interstitial = 0, video_rewarded = 1, banner = 2 };

// Member names as they are spelled into preference keys and log texts.
// Values outside an enumeration give an empty name.
std::string_view ToString(LevelType v);
// The views point at string literals, so they stay valid for the whole run.
std::string_view ToString(TypeEquipment v);
std::string_view ToString(GunTypeName v);
std::string_view ToString(AdFormat v);
std::string_view ToString(AnimOverrideName v);

}  // namespace game
