#pragma once
// The cross-promotion feed: the publisher's other games, one entry per game,
// as the feed endpoint sends them (JSON, keys spelled as the fields).
//
// The feed comes from the network, so reading it is strict where a value
// could hurt and lenient where the format allows: keys the records lack are
// ignored and missing ones read as zero or empty, but a text that is not a
// JSON object, a key of the wrong type, an oversized list or string, or a
// text over the size cap rejects the whole feed. Nothing of a rejected feed
// is used.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class CreativeType { Image = 0, Gif = 1, Video = 2 };
enum class TypeMoreGamePanel {
  SceneMainHome = 0,
  SceneChoose = 1,
  Pause_SceneLevel = 2,
  EndGame_SceneLevel = 3,
  Reborn_SceneLevel = 4
};

// "Image", "Gif", "Video"; the member name, or the number for other values.
std::string NameOf(CreativeType t);
// "EndGame_SceneLevel" and the like.
std::string NameOf(TypeMoreGamePanel t);

struct PromotionConfig {
  int Version = 0;
  int Id = 0;
  std::string PackageName;
  std::string Name;
  std::string Description;
  std::string Icon;
  std::string Bonus;
  int64_t Platform = 0;
  std::string Url;
  std::string Creative;
  CreativeType Type = CreativeType::Image;
};

struct AppPromotion {
  std::string PackageName;
  std::string Name;
  std::string Description;
  std::string Icon;
  std::string Bonus;
  int64_t Platform = 0;
  std::string Url;
  std::vector<PromotionConfig> App;
};

// Limits on a feed's shape (well above any real feed).
struct FeedLimits {
  size_t maxBytes = 256 * 1024;
  size_t maxEntries = 64;
  size_t maxStringBytes = 4096;
};

// Parses `json` into `out`. False, with `error` saying what is wrong and
// `out` untouched, when the text is not an acceptable feed.
bool ParseAppPromotion(std::string_view json, AppPromotion& out, std::string* error, const FeedLimits& limits = {});

}  // namespace game
