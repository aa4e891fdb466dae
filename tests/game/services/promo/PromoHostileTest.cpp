// Hostile feeds and creatives from the loopback server. Every case ends with
// nothing written outside the cache folders, no link outside https: and
// market: reaching the opener, and the frame loop never held up.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include "PromoFixture.h"
#include "engine/core/Log.h"

namespace {
// Binary mode keeps image bytes unchanged. A file that cannot be opened yields an empty string
// rather than an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

namespace promotest {
namespace {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

Handler Body(std::string body, std::string type = "application/json") {
  return [body, type](const httplib::Request&, httplib::Response& res) { res.set_content(body, type); };
}
// Promises more bytes than it sends, then drops the connection.
Handler CutOff(std::string body) {
  // A 1,000-byte body is announced as 2,000 bytes, but only its first 500 are written. Returning
  // false then makes the server abandon the response, so the client sees a transfer that ends
  // early.
  return [body](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(body.size() * 2, "application/json",
                             [body](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset > 0) return false;
                               sink.write(body.data(), body.size() / 2);
                               return false;
                             });
  };
}

class PromoHostile : public PromoFixture {
 protected:
  // The base call must stay last: it wakes the held handlers, stops the server and uninstalls the
  // platform.
  void TearDown() override {
    ExpectOnlyCacheWrites();
    ExpectOnlyStoreLinksOpened();
    PromoFixture::TearDown();
  }
  // Taps every slot that has an entry, shown or not.
  void TapAll() {
    for (auto& s : panel->listGames)
      if (s && s->config) s->OnOpenButtonClick();
  }
};

TEST_F(PromoHostile, ABadFeedShowsNothingKeepsTheStoredFeedAndLogsOnce) {
  const std::string good = Slurp(PROMO_SAMPLE_DIR "/feed.json");
  // The brackets are balanced, so depth is the only unusual thing about this document. A parser
  // that recurses once per level would go 20,000 calls deep.
  std::string deep(20000, '[');
  deep += std::string(20000, ']');
  // Each feed fails for its own reason. The huge one is well-formed JSON, so only its 400 KiB can
  // count against it, while the slow and cut-off ones carry the good sample and fail purely in
  // transport.
  const struct {
    const char* name;
    Handler handler;
  } cases[] = {
      {"notjson", Body("<html><body>502 Bad Gateway</body></html>", "text/html")},
      {"wrongtypes", Body(R"({"App":[{"Version":"3","PackageName":7,"Type":"Video"}]})")},
      {"applist", Body(R"({"App":{"0":{"PackageName":"com.a"}}})")},
      {"huge", Body(R"({"Name":")" + std::string(400 * 1024, 'h') + R"(","App":[]})")},
      {"deep", Body(deep)},
      {"slow", Held(good, "application/json")},
      {"cutoff", CutOff(good)},
      {"empty", Body("")},
  };
  // A valid feed from an earlier run. It must survive each bad answer unchanged, and it is not
  // shown in place of the bad one either.
  const std::string stored = R"({"App":[{"PackageName":"com.stored","Type":0}]})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    routes[c.name] = c.handler;
    UseEndpoint(std::string("/h/") + c.name);
    eng::PlayerPrefs::SetString("OrvexPromoJsonCache", stored);
    eng::LogCapture log;
    // Held handlers are released only at teardown, so the slow case's request still counts during
    // the cases after it. Comparing with the count at the start of the case keeps those from being
    // judged on frames they did not run.
    const int heldBefore = heldRequests;
    framesWhileHeld = 0;
    NewPanel();
    // The request ends (the slow one by the time-out) while frames go on.
    ASSERT_TRUE(WaitFor([&] { return log.CountContaining("more games: the feed") > 0; }, "the feed's fault"));
    if (heldRequests > heldBefore) {
      // The 1.5 s time-out spans about 90 frames of 1/60 s, so 30 leaves slack for a slow machine
      // yet still catches a loop that blocks.
      EXPECT_GE(framesWhileHeld, 30) << "a frame waited on the network";
    }
    // Lets late results arrive before counting, so a second log line for the same fault would be
    // noticed.
    Settle();
    EXPECT_EQ(log.CountContaining("more games"), 1u);
    EXPECT_EQ(ActiveSlots(), 0);
    EXPECT_FALSE(game::MoreGamePanel::data().has_value());
    EXPECT_EQ(eng::PlayerPrefs::GetString("OrvexPromoJsonCache"), stored);
  }
}

struct CreativeCase {
  const char* name;
  std::string entry;   // one feed entry; ${BASE} is the server
  bool shown;          // the creative shows
  bool cached;         // a file lands in the cache
  std::string opened;  // what a tap hands the opener ("" none)
};

TEST_F(PromoHostile, BadEntriesAndCreativesNeverLeaveTheCacheOrReachTheOpener) {
  const std::string png = Slurp(site() + "/media/zombiesniper.png");
  routes["html"] = Body("<html>not an image</html>", "image/png");
  // Starts with the genuine 8-byte PNG signature, so a look at the first bytes finds nothing
  // wrong. The filler alone is 409,600 bytes, above the fixture's creative limit of 262,144.
  routes["bigpng"] = Body(png.substr(0, 8) + std::string(400 * 1024, 'x'), "image/png");
  routes["slowpng"] = Held(png, "image/png");
  // The package name goes through the JSON writer, which escapes the NUL and any quotes. The
  // creative and the link are pasted in as they are, so they must not contain quotes or
  // backslashes.
  auto entry = [](const std::string& pkg, int type, const std::string& creative, const std::string& url) {
    return R"({"Version":3,"Id":1,"PackageName":)" + nlohmann::json(pkg).dump() + R"(,"Name":"N","Type":)" +
           std::to_string(type) + R"(,"Creative":")" + creative + R"(","Url":")" + url + R"("})";
  };
  const std::string img = "${BASE}/media/zombiesniper.png", mp4 = "${BASE}/media/towerblast.mp4";
  const std::string market = "market://details?id=com.x";
  // Begins with an ampersand because the market link already has a query. The last case has none,
  // so its expected link starts the parameters with a question mark instead. The creative type,
  // Image or Video, completes the text.
  const std::string tracked = "&c=com.pallenor.monstershooter&af_adset=EndGame_SceneLevel&af_ad=";
  // The NUL is appended as a character because a plain literal would end there when converted to a
  // string. The result is 306 characters, longer than the 255 bytes common file systems allow for
  // one name.
  const std::string nulName = std::string("com.a") + '\0' + std::string(300, 'a');
  // Creative and link are judged separately. A refused creative still leaves a tap that opens its
  // market link, and a refused link does not stop the image from showing and being cached.
  const CreativeCase cases[] = {
      {"traversal name", entry("../../../../evil", 0, img, market), true, true, market + tracked + "Image"},
      {"absolute name", entry("/tmp/evil", 2, mp4, market), true, true, market + tracked + "Video"},
      {"nul and long name", entry(nulName, 0, img, market), true, true, market + tracked + "Image"},
      {"local file creative", entry("com.f", 0, "file:///etc/passwd", market), false, false,
       market + tracked + "Image"},
      {"ftp video", entry("com.g", 2, "ftp://127.0.0.1/x.mp4", market), false, false, market + tracked + "Video"},
      {"html as image", entry("com.h", 0, "${BASE}/h/html", market), false, false, market + tracked + "Image"},
      {"image as video", entry("com.i", 2, img, market), false, false, market + tracked + "Video"},
      {"oversized image", entry("com.j", 0, "${BASE}/h/bigpng", market), false, false, market + tracked + "Image"},
      {"slow image", entry("com.k", 0, "${BASE}/h/slowpng", market), false, false, market + tracked + "Image"},
      {"script link", entry("com.l", 0, img, "javascript:alert(1)//?"), true, true, ""},
      {"local file link", entry("com.m", 0, img, "file:///etc/passwd?x"), true, true, ""},
      {"intent link", entry("com.n", 0, img, "intent://scan/#Intent;scheme=zxing;end"), true, true, ""},
      {"link without query", entry("com.o", 0, img, "https://example.com/game"), true, true,
       "https://example.com/game?c=com.pallenor.monstershooter&af_adset=EndGame_SceneLevel&af_ad=Image"},
  };
  for (const CreativeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string e = c.entry;
    // The marker is 7 characters long. The search restarts from the front after each replacement
    // and ends because the server's address does not contain the marker.
    for (size_t at = e.find("${BASE}"); at != std::string::npos; at = e.find("${BASE}"))
      e.replace(at, 7, server->base());
    ServeFeed("feed", {e});
    UseEndpoint("/h/feed");
    // Empties the cache, so that the files counted below belong to this case alone.
    fs::remove_all(fs::path(data()) / "AppPromotion");
    opener.urls.clear();
    const int heldBefore = heldRequests;
    framesWhileHeld = 0;
    // One slot for the single entry, so the first slot is the one the entry fills.
    NewPanel(1);
    game::AppInfoItem* slot = panel->listGames[0].get();
    ASSERT_TRUE(WaitFor([&] { return slot->config.has_value(); }, "the feed"));
    // Settled: shown, or back to None after the refusal or time-out.
    ASSERT_TRUE(WaitFor([&] { return slot->nowState != State::Loading; }, "the slot leaving loading"));
    if (heldRequests > heldBefore) {
      EXPECT_GE(framesWhileHeld, 30) << "a frame waited on the network";
    }
    EXPECT_EQ(slot->nowState == State::Playing, c.shown);
    // A video can be playing before its version is stored, so this waits for the store. The result
    // is not asserted here because the version check further down reports the failure.
    if (c.shown && slot->config->Type == game::CreativeType::Video)
      WaitFor([&] { return eng::PlayerPrefs::GetInt(slot->OrvexPromoVersionKey()) == 3; }, "the video's version");
    game::promo::WaitForRequests();
    // A finished download takes effect in a frame, so one more is stepped before the files are
    // counted.
    engine.Frame();
    size_t files = 0;
    if (fs::exists(fs::path(data()) / "AppPromotion"))
      for (const auto& f : fs::recursive_directory_iterator(fs::path(data()) / "AppPromotion"))
        files += f.is_regular_file();
    EXPECT_EQ(files > 0, c.cached);
    // A stored version without its file would claim a cached copy that does not exist, so the two
    // must appear together or not at all.
    EXPECT_EQ(eng::PlayerPrefs::GetInt(slot->OrvexPromoVersionKey()) == 3, c.cached) << "version follows the file";
    // Taps even a slot whose creative was refused, since the link has to be vetted whether or not
    // anything is on screen.
    TapAll();
    if (c.opened.empty()) {
      EXPECT_TRUE(opener.urls.empty());
    } else {
      ASSERT_EQ(opener.urls.size(), 1u);
      EXPECT_EQ(opener.urls[0], c.opened);
    }
    // Checked per case because the next one deletes the cache folder, and the check at teardown
    // would see only what the last case left.
    ExpectOnlyCacheWrites();
  }
}

}  // namespace
}  // namespace promotest
