/*
 * Turns feed text into an AppPromotion, or into false and a message. ParseAppPromotion checks the
 * size, parses the JSON under a depth limit and wraps the root in a Reader, which copies out one
 * typed field at a time; ReadEntry does the same for an element of "App". A value that breaks a
 * rule throws BadFeed from deep in that chain, and ParseAppPromotion catches it, so no caller sees
 * the exception. The result grows in a local object and reaches the caller's only after the last
 * entry has passed.
 */
#include "game/services/promo/AppPromotion.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace game {
namespace {

using nlohmann::json;

struct BadFeed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Keeps references to the JSON value and the limits, so it must not outlive either. `where_` is
// the path used in messages, as in "feed.App[2].Version is not an integer".
class Reader {
 public:
  Reader(const json& j, std::string where, const FeedLimits& limits)
      : j_(j), where_(std::move(where)), limits_(limits) {
    if (!j_.is_object()) throw BadFeed(where_ + " is not an object");
  }
  void String(const char* key, std::string& out) const {
    const json* v = Find(key);
    // A missing or null key leaves `out` as it was, which is how the records' default values
    // survive.
    if (!v) return;
    if (!v->is_string()) throw BadFeed(Name(key) + " is not a string");
    const auto& s = v->get_ref<const std::string&>();
    if (s.size() > limits_.maxStringBytes) throw BadFeed(Name(key) + " is too long");
    out = s;
  }
  template <class I>
  void Integer(const char* key, I& out) const {
    const json* v = Find(key);
    if (!v) return;
    // A number written with a fraction, such as 5.0, is stored as floating point and is refused
    // here.
    if (!v->is_number_integer()) throw BadFeed(Name(key) + " is not an integer");
    // The JSON library keeps non-negative integers as unsigned, so they are compared as uint64_t;
    // read as int64_t, a value above 2^63-1 would turn negative. For an int field, 3000000000
    // exceeds 2147483647 and rejects the feed.
    if (v->is_number_unsigned()) {
      const auto u = v->get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) throw BadFeed(Name(key) + " is out of range");
      out = static_cast<I>(u);
      return;
    }
    const auto x = v->get<int64_t>();
    if (x < std::numeric_limits<I>::min() || x > std::numeric_limits<I>::max())
      throw BadFeed(Name(key) + " is out of range");
    out = static_cast<I>(x);
  }
  const json* Find(const char* key) const {
    auto it = j_.find(key);
    return it == j_.end() || it->is_null() ? nullptr : &*it;
  }
  std::string Name(const char* key) const { return where_ + "." + key; }

 private:
  const json& j_;
  std::string where_;
  const FeedLimits& limits_;
};

PromotionConfig ReadEntry(const json& j, std::string where, const FeedLimits& limits) {
  Reader r(j, std::move(where), limits);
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
  int type = 0;
  r.Integer("Type", type);
  // The number is not checked against the enum: a 7 is kept as it is, and NameOf prints it as "7".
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
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (text.size() > limits.maxBytes) return fail("feed larger than " + std::to_string(limits.maxBytes) + " bytes");
  // Parsed without exceptions and with a depth guard: a hostile text of
  // nested brackets must not exhaust the stack.
  size_t depthLimitHit = 0;
  json root = json::parse(
      text,
      [&depthLimitHit](int depth, json::parse_event_t, json&) {
        // Returning false only drops the nested value while parsing goes on, so the count is what
        // turns excess depth into a rejection. The root is at depth 0; depth 16 passes and 17 does
        // not.
        if (depth > 16) ++depthLimitHit;
        return depth <= 16;
      },
      /*allow_exceptions=*/false);
  if (depthLimitHit) return fail("feed nested too deeply");
  if (root.is_discarded()) return fail("feed is not JSON");
  try {
    Reader r(root, "feed", limits);
    AppPromotion p;
    r.String("PackageName", p.PackageName);
    r.String("Name", p.Name);
    r.String("Description", p.Description);
    r.String("Icon", p.Icon);
    r.String("Bonus", p.Bonus);
    r.Integer("Platform", p.Platform);
    r.String("Url", p.Url);
    if (const json* app = r.Find("App")) {
      if (!app->is_array()) throw BadFeed("feed.App is not a list");
      // Checked before an entry is copied. With the default limit 64 entries pass and 65 reject
      // the feed.
      if (app->size() > limits.maxEntries)
        throw BadFeed("feed.App has more than " + std::to_string(limits.maxEntries) + " entries");
      for (size_t i = 0; i < app->size(); ++i)
        p.App.push_back(ReadEntry((*app)[i], "feed.App[" + std::to_string(i) + "]", limits));
    }
    out = std::move(p);
    return true;
  } catch (const BadFeed& e) {
    return fail(e.what());
  } catch (const json::exception& e) {
    return fail(std::string("feed could not be read: ") + e.what());
  }
}

}  // namespace game
