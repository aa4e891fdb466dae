#pragma once
// Where the creatives of the more-games panel are kept: under the app's
// private data folder, "AppPromotion/Image/<PackageName><Id>" for images and
// "AppPromotion/Video/<PackageName>.mp4" for videos, with the version of each
// package's creative in the preference key "OrvexPromoVersion_<PackageName>".
//
// "PackageName" and "Id" come from the feed, so a file name is built only
// from a plain name: letters, digits, '.', '_' and '-', not starting with a
// dot, at most kMaxPlainName bytes. Any other name (a path, "..", a NUL, a
// very long one) maps to a safe name of its readable characters followed by
// '~' and a hash of the whole name; '~' never appears in a plain name, so a
// mapped name cannot collide with a plain one and every file stays inside
// its folder.
#include <optional>
#include <string>
#include <string_view>

#include "game/services/promo/AppPromotion.h"

namespace game::promo {

inline constexpr size_t kMaxPlainName = 120;

// `name` itself when it is plain, else its safe mapping (never empty).
std::string SafeFileName(std::string_view name);

// The app's data folder (absolute), where the cache lives; empty when the
// platform has none.
std::string DataRoot();

// The two cache folders under `root` (the app's data folder).
std::string ImageDir(const std::string& root);
std::string VideoDir(const std::string& root);
// Full cache paths of an entry's creative; empty when `root` is empty.
std::string ImagePath(const std::string& root, const PromotionConfig& c);
std::string VideoPath(const std::string& root, const PromotionConfig& c);

// Stores `bytes` as `path`: the old file is deleted if its folder exists,
// else the folder is made; written to a temporary name first and renamed, so
// a failed write never leaves half a creative behind. "" on success, else
// what failed.
std::string StoreFile(const std::string& path, std::string_view bytes);

// Whether the bytes look like the creative kind the entry announced: a PNG,
// JPEG or GIF for images, an MP4-family file ("ftyp" box first) for videos.
bool LooksLikeImage(std::string_view bytes);
bool LooksLikeVideo(std::string_view bytes);

// After a feed has been accepted: removes the cached creatives under `root`
// that no entry of `feed` names (entries gone from the feed, an entry's old
// id, a temporary file left by a crash) and the "OrvexPromoVersion_" keys of
// packages no longer in it, so the cache never grows past the feed. Returns
// how many files and keys went.
int PruneCache(const std::string& root, const AppPromotion& feed);

// A whole file of at most `maxBytes`; nothing when missing, unreadable or
// larger.
std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes);

}  // namespace game::promo
