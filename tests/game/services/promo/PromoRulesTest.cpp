// The rules of the more-games panel that need no network: safe cache names,
// feed reading, and the tracked store link.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "game/services/promo/AppInfoItem.h"
#include "game/services/promo/AppPromotion.h"
#include "game/services/promo/PromoCache.h"
#include "game/services/promo/PromoRequests.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;
using game::promo::SafeFileName;

// Runs each awkward name through SafeFileName and then through both path builders, so the mapping
// is checked by itself and again in the paths made from it.
TEST(PromoCacheNames, HostileNamesStayInsideTheirFolder) {
  // The length is given because the name holds a zero byte: five characters, the zero and the b
  // make 7. Without it the string would end at "com.a", an ordinary name.
  const std::string nul("com.a\0b", 7);
  const std::string hostile[] = {
      "../../../etc/passwd",  "/etc/passwd", "a/b",           "..",  ".", "", "a\\..\\b", nul,
      std::string(3000, 'x'), ".hidden",     "com.x/../../y", "名前"};
  // Collects the mapped names across the loop. Two inputs sharing one result would make two games
  // share a cache file.
  std::set<std::string> seen;
  for (const std::string& name : hostile) {
    const std::string safe = SafeFileName(name);
    SCOPED_TRACE(safe);
    EXPECT_FALSE(safe.empty());
    EXPECT_LE(safe.size(), game::promo::kMaxPlainName);
    EXPECT_EQ(safe.find('/'), std::string::npos);
    EXPECT_EQ(safe.find('\\'), std::string::npos);
    EXPECT_EQ(safe.find('\0'), std::string::npos);
    EXPECT_NE(safe.front(), '.');
    // Ordinary packages come out unmarked, as the next test shows, so the mark tells a rewritten
    // name from one kept as it was.
    EXPECT_NE(safe.find('~'), std::string::npos) << "a mapped name is marked";
    EXPECT_EQ(safe, SafeFileName(name)) << "stable, so the cache is found again";
    EXPECT_TRUE(seen.insert(safe).second) << "distinct names map apart";

    game::PromotionConfig c;
    c.PackageName = name;
    c.Id = 7;
    for (const std::string& path : {game::promo::ImagePath("/data", c), game::promo::VideoPath("/data", c)}) {
      // Folds ".." by text alone, so /data need not exist. A name that leaked "../x" into the
      // Image folder would fold to /data/AppPromotion/x, whose parent matches neither folder.
      const fs::path p = fs::path(path).lexically_normal();
      EXPECT_TRUE(p.parent_path() == "/data/AppPromotion/Image" || p.parent_path() == "/data/AppPromotion/Video")
          << path;
    }
  }
}

// Pins the exact layout. An image is named by package and Id run together, here ending in
// "zombiesniper11", while a video takes the package and ".mp4" and leaves the Id out.
TEST(PromoCacheNames, PlainPackagesKeepTheirNames) {
  game::PromotionConfig c;
  c.PackageName = "com.pallenor.zombiesniper";
  c.Id = 11;
  EXPECT_EQ(game::promo::ImagePath("/d", c), "/d/AppPromotion/Image/com.pallenor.zombiesniper11");
  EXPECT_EQ(game::promo::VideoPath("/d", c), "/d/AppPromotion/Video/com.pallenor.zombiesniper.mp4");
}

struct FeedCase {
  const char* name;
  std::string text;
  bool ok;
};

TEST(PromoFeed, AcceptsAFeedAndRefusesEveryBadShape) {
  // Carries an unknown key, which must be skipped, a Platform too large for 32 bits, and no
  // Description, so that the checks at the end can see the default.
  const std::string good =
      R"({"PackageName":"p","Unknown":[1,2],"App":[{"Version":4,"Id":2,"PackageName":"com.a","Name":"A",)"
      R"("Url":"market://details?id=com.a","Creative":"https://x/a.png","Type":2,"Platform":5000000000}]})";
  // The brackets balance, so this is well-formed JSON 5000 levels deep, not a cut-off text.
  std::string deep(5000, '[');
  deep += std::string(5000, ']');
  std::string many = R"({"App":[)";
  // An empty entry is accepted by the "missing keys" case below, so only the number of entries can
  // get this feed refused.
  for (int i = 0; i < 100; ++i) many += std::string(i ? "," : "") + "{}";
  many += "]}";
  const FeedCase cases[] = {
      {"good", good, true},
      {"missing keys read as zero", R"({"App":[{}]})", true},
      {"empty object", "{}", true},
      {"not json", "<html>oops</html>", false},
      {"cut off", good.substr(0, good.size() / 2), false},
      {"a list at the top", "[]", false},
      {"version as text", R"({"App":[{"Version":"3"}]})", false},
      {"package as number", R"({"App":[{"PackageName":5}]})", false},
      {"type as text", R"({"App":[{"Type":"Video"}]})", false},
      {"App not a list", R"({"App":{"a":1}})", false},
      {"entry not an object", R"({"App":[1]})", false},
      {"version out of range", R"({"App":[{"Version":99999999999}]})", false},
      {"fraction for an int", R"({"App":[{"Id":1.5}]})", false},
      {"very long string", R"({"App":[{"Name":")" + std::string(10000, 'n') + R"("}]})", false},
      {"too many entries", many, false},
      {"nested too deeply", deep, false},
      {"huge", R"({"Name":")" + std::string(300 * 1024, 'h') + R"("})", false},
      {"empty", "", false},
  };
  for (const FeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    game::AppPromotion feed;
    // A marker set before parsing: if a refused feed had been written partly into the record, the
    // name could change.
    feed.Name = "before";
    std::string error;
    EXPECT_EQ(game::ParseAppPromotion(c.text, feed, &error), c.ok) << error;
    if (c.ok) {
      EXPECT_TRUE(error.empty());
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(feed.Name, "before") << "a refused feed leaves the record alone";
    }
  }
  game::AppPromotion feed;
  // The error pointer may be null when the caller does not want the reason.
  ASSERT_TRUE(game::ParseAppPromotion(good, feed, nullptr));
  ASSERT_EQ(feed.App.size(), 1u);
  EXPECT_EQ(feed.App[0].Version, 4);
  EXPECT_EQ(feed.App[0].Type, game::CreativeType::Video);
  // Cut to 32 bits, this would read 705032704.
  EXPECT_EQ(feed.App[0].Platform, 5000000000);
  EXPECT_EQ(feed.App[0].Description, "");
}

// Uninstall comes first so that no client from an earlier test is in place. Both fetches must
// still return a job, already finished and carrying the reason.
TEST(PromoRequests, WithoutAnHttpClientEveryDownloadFailsAtOnce) {
  platform::Platform::Uninstall();
  const game::promo::FetchLimits limits{1, 1024};
  for (const auto& job :
       {game::promo::FetchText("http://127.0.0.1:9/feed", limits),
        game::promo::FetchCreative("http://127.0.0.1:9/a.png", game::CreativeType::Image, limits, nullptr)}) {
    // Checked without waiting for the workers: the failure has to be recorded before the fetch
    // call returns.
    ASSERT_TRUE(job->done.load());
    EXPECT_FALSE(job->ok);
    EXPECT_NE(job->error.find("no HTTP client"), std::string::npos) << job->error;
  }
}

// The link gains c from the application id, af_adset from the panel type and af_ad from the
// creative type. They join with "&" if the address already has a query, otherwise with "?", and go
// before any "#": "app?x=1#top" becomes "app?x=1&c=...#top".
TEST(PromoLink, TrackingParametersFollowTheQuery) {
  eng::Engine engine;
  engine.SetBuildList({{"main", [](eng::Scene&) { return true; }}});
  engine.LoadSceneImmediate(0);
  platform::PlatformSettings settings;
  settings.app.applicationId = "com.pallenor.monstershooter";
  platform::PlatformServices services;
  // The services hold a plain pointer to this local, so it must outlive the installation.
  services.settings = &settings;
  platform::Platform::Install(services);
  auto* item = eng::NewObject("Slot")->AddComponent<game::AppInfoItem>();
  struct Case {
    std::string url;
    game::CreativeType type;
    std::string expected;
  } cases[] = {
      {"market://details?id=com.a", game::CreativeType::Video,
       "market://details?id=com.a&c=com.pallenor.monstershooter&af_adset=EndGame_SceneLevel&af_ad=Video"},
      {"https://example.com/app", game::CreativeType::Image,
       "https://example.com/app?c=com.pallenor.monstershooter&af_adset=EndGame_SceneLevel&af_ad=Image"},
      {"https://example.com/app?x=1#top", game::CreativeType::Gif,
       "https://example.com/app?x=1&c=com.pallenor.monstershooter&af_adset=EndGame_SceneLevel&af_ad=Gif#top"},
  };
  for (const Case& c : cases) {
    game::PromotionConfig entry;
    entry.Url = c.url;
    entry.Type = c.type;
    // The same item serves every case; replacing the whole entry keeps one case's address and type
    // out of the next.
    item->config = entry;
    item->typeMoreGamePanel = game::TypeMoreGamePanel::EndGame_SceneLevel;
    EXPECT_EQ(item->TrackedUrl(), c.expected);
  }
  // Done while the settings still exist, so the platform is not left pointing at a destroyed local
  // for later tests.
  platform::Platform::Uninstall();
}

}  // namespace
