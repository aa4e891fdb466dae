/*
 * Maps feed entries to files under the data folder, writes and reads those files, and removes what
 * the current feed no longer lists. Package names come from the feed, so they pass through
 * SafeFileName and cannot name another folder. Storing and pruning both take their paths from
 * ImagePath and VideoPath; if the two differed, pruning would delete live files.
 */
#include "game/services/promo/PromoCache.h"
#include "engine/core/CacheFile.h"
#include "engine/core/Files.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "platform/Platform.h"

namespace game::promo {
namespace fs = std::filesystem;
namespace {

// Spelled out as ranges because std::isalnum depends on the locale.
bool PlainChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

bool IsPlain(std::string_view name) {
  // Refusing a leading dot rules out "." and ".." as well as hidden files.
  if (name.empty() || name.size() > kMaxPlainName || name.front() == '.') return false;
  for (unsigned char c : name)
    if (!PlainChar(c)) return false;
  return true;
}

// Stable across runs and builds, so a mapped name finds its cached file
// again after a restart.
uint64_t Fnv1a(std::string_view s) {
  eng::Fnv64 f;
  f.Add(s);
  return f.value();
}

std::string Join(const std::string& dir, const std::string& file) { return (fs::path(dir) / file).string(); }

}  // namespace

// A plain name is its own file name. Others become up to 40 readable characters, '~' and 16 hex
// digits of the hash of the full name: "a/b" gives "ab~" and the digits. Since '~' is not a plain
// character, a mapped name cannot equal a plain one.
std::string SafeFileName(std::string_view name) {
  if (IsPlain(name)) return std::string(name);
  std::string readable;
  for (unsigned char c : name) {
    if (readable.size() >= 40) break;
    if (PlainChar(c) && !(readable.empty() && c == '.')) readable += static_cast<char>(c);
  }
  // 16 digits and the closing zero.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(name)));
  return readable + "~" + hash;
}

std::string DataRoot() {
  const std::string& root = platform::Platform::Services().persistentDataPath;
  if (root.empty()) return {};
  std::error_code ec;
  const auto abs = fs::absolute(root, ec);
  return ec ? root : abs.string();
}

std::string ImageDir(const std::string& root) { return root.empty() ? "" : Join(root, "AppPromotion/Image"); }
std::string VideoDir(const std::string& root) { return root.empty() ? "" : Join(root, "AppPromotion/Video"); }

std::string ImagePath(const std::string& root, const PromotionConfig& c) {
  if (root.empty()) return {};
  // Images are kept per package and id, videos per package alone: "a.b" with id 7 gives "a.b7".
  return Join(ImageDir(root), SafeFileName(c.PackageName + std::to_string(c.Id)));
}

std::string VideoPath(const std::string& root, const PromotionConfig& c) {
  if (root.empty()) return {};
  return Join(VideoDir(root), SafeFileName(c.PackageName + ".mp4"));
}

std::string StoreFile(const std::string& path, std::string_view bytes) {
  // An empty path is what ImagePath and VideoPath return without a data root.
  if (path.empty()) return "no data folder";
  // The old creative stays until the new one is whole; a cache: no fsync.
  std::string why;
  if (!eng::WriteFileAtomic(path, bytes, {.makeFolder = true}, &why)) return why;
  return {};
}

bool LooksLikeImage(std::string_view b) {
  return b.starts_with("\x89PNG\r\n\x1a\n") || b.starts_with("\xFF\xD8\xFF") || b.starts_with("GIF87a") ||
         b.starts_with("GIF89a");
}

// The size test comes first: substr throws when its start lies past the end.
bool LooksLikeVideo(std::string_view b) { return b.size() >= 12 && b.substr(4, 4) == "ftyp"; }

int PruneCache(const std::string& root, const AppPromotion& feed) {
  if (root.empty()) return 0;
  std::set<std::string> keep, packages;
  for (const PromotionConfig& c : feed.App) {
    // Both paths are kept whatever the entry's type. A feed without entries therefore keeps
    // nothing.
    keep.insert(ImagePath(root, c));
    keep.insert(VideoPath(root, c));
    packages.insert(c.PackageName);
  }
  int removed = 0;
  for (const std::string& dir : {ImageDir(root), VideoDir(root)}) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    // Collected first and removed after the loop, so the folder does not change under its
    // iterator.
    std::vector<fs::path> gone;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      if (!keep.contains(it->path().string())) gone.push_back(it->path());
    for (const fs::path& p : gone) removed += fs::remove(p, ec) ? 1 : 0;
  }
  if (eng::PreferenceStore* store = eng::PlayerPrefs::Store()) {
    // Must match AppInfoItem::OrvexPromoVersionKey; what follows the prefix is the package name.
    constexpr std::string_view kPrefix = "OrvexPromoVersion_";
    eng::PlayerPrefs::Batch batch;
    for (const auto& e : store->Entries())
      if (e.key.starts_with(kPrefix) && !packages.contains(e.key.substr(kPrefix.size()))) {
        store->DeleteKey(e.key);
        ++removed;
      }
  }
  // Files and version keys are counted together.
  return removed;
}

std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) {
  std::string text;
  // An empty path and a failed read give the same nullopt.
  if (path.empty() || !eng::ReadFileLimited(path, maxBytes, text)) return std::nullopt;
  return text;
}

}  // namespace game::promo
