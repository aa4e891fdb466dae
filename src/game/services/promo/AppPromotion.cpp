/*
 * Turns the feed text into an AppPromotion and gives enum values their names. ParseAppPromotion
 * works in stages: size cap, depth-limited JSON parse, then a read of the fields through
 * FeedReader, with ReadEntry for each game in "App". The first failure ends it with a reason. The
 * names from NameOf also end up in the tracking link that AppInfoItem builds.
 */
#include "game/services/promo/AppPromotion.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/data/JsonReader.h"

namespace game {
namespace {

// The feed is someone else's format: unknown keys are allowed and a null
// reads as a missing key (which keeps the default).
struct FeedReader {
  // Both are references, so a reader must not outlive the JSON node and limits it was made from.
  const eng::JsonIn& in;
  const FeedLimits& limits;
  void String(const char* key, std::string& out) const {
    if (auto v = in.Find(key, /*nullIsMissing=*/true)) out = v->String(limits.maxStringBytes);
  }
  template <class I>
  void Integer(const char* key, I& out) const {
    // The bounds come from the field's own type: Version gets the range of int, Platform that of
    // int64_t.
    if (auto v = in.Find(key, /*nullIsMissing=*/true))
      out = static_cast<I>(v->Int(std::numeric_limits<I>::min(), std::numeric_limits<I>::max()));
  }
};

PromotionConfig ReadEntry(const eng::JsonIn& j, const FeedLimits& limits) {
  const FeedReader r{j, limits};
  PromotionConfig c;
  r.Integer("Version", c.Version);
  r.Integer("Id", c.Id);
  r.String("PackageName", c.PackageName);
  r.String("Name", c.Name);
  r.String("Description", c.Description);
  r.String("Icon", c.Icon);
  r.String("Bonus", c.Bonus);
  r.Integer("Platform", c.Platform);
  r.String("Url", c.Url);
  r.String("Creative", c.Creative);
  // Read as an int first, because numeric_limits has no real bounds for an enum. Unknown kinds are
  // kept: a 7 stays 7, NameOf gives "7", and AppInfoItem::LoadData starts nothing for it.
  int type = 0;
  r.Integer("Type", type);
  c.Type = static_cast<CreativeType>(type);
  return c;
}

}  // namespace

std::string NameOf(CreativeType t) {
  switch (t) {
    case CreativeType::Image: return "Image";
    case CreativeType::Gif: return "Gif";
    case CreativeType::Video: return "Video";
  }
  return std::to_string(static_cast<int>(t));
}

std::string NameOf(TypeMoreGamePanel t) {
  switch (t) {
    case TypeMoreGamePanel::SceneMainHome: return "SceneMainHome";
    case TypeMoreGamePanel::SceneChoose: return "SceneChoose";
    case TypeMoreGamePanel::Pause_SceneLevel: return "Pause_SceneLevel";
    case TypeMoreGamePanel::EndGame_SceneLevel: return "EndGame_SceneLevel";
    case TypeMoreGamePanel::Reborn_SceneLevel: return "Reborn_SceneLevel";
  }
  return std::to_string(static_cast<int>(t));
}

bool ParseAppPromotion(std::string_view text, AppPromotion& out, std::string* error, const FeedLimits& limits) {
  // Returns false so that each rejection is a single return; a null `error` is allowed.
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // Checked before parsing, so an oversized text costs no parse.
  if (text.size() > limits.maxBytes) return fail("feed larger than " + std::to_string(limits.maxBytes) + " bytes");
  // A depth guard: a hostile text of nested brackets must not exhaust the stack.
  nlohmann::json root;
  std::string why;
  if (!eng::ParseJson(text, root, &why, /*maxDepth=*/16)) return fail("feed " + why);
  // Filled aside and moved to `out` at the end, which keeps a half-read feed from the caller.
  AppPromotion p;
  const bool ok = eng::ReadJsonValue(
      eng::JsonIn(root, "feed"),
      [&](const eng::JsonIn& in) {
        const FeedReader r{in, limits};
        r.String("PackageName", p.PackageName);
        r.String("Name", p.Name);
        r.String("Description", p.Description);
        r.String("Icon", p.Icon);
        r.String("Bonus", p.Bonus);
        r.Integer("Platform", p.Platform);
        r.String("Url", p.Url);
        // A feed without "App" is accepted and leaves the list empty.
        if (auto app = in.Find("App", /*nullIsMissing=*/true))
          for (size_t i = 0, n = app->Size(limits.maxEntries); i < n; ++i)
            p.App.push_back(ReadEntry((*app)[i], limits));
      },
      &why);
  if (!ok) return fail(why);
  out = std::move(p);
  return true;
}

}  // namespace game
