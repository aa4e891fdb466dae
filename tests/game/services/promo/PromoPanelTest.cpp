// The more-games panel end to end against the development feed server.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "PromoFixture.h"
#include "engine/core/Log.h"

namespace promotest {
namespace {

constexpr const char* kImagePkg = "com.pallenor.zombiesniper";
constexpr const char* kVideoPkg = "com.pallenor.towerblast";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Replace(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = Slurp(path);
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class PromoPanel : public PromoFixture {
 protected:
  // The sample feed down to one image entry and one video entry.
  void SetUp() override {
    PromoFixture::SetUp();
    pp.packages.SetInstalled({"com.pallenor.kaijurace"});
  }
  // A fresh panel shows both slots and caches both creatives.
  void FillFromServer() {
    NewPanel();
    ASSERT_TRUE(WaitFor([&] { return AllPlaying(); })) << "slots did not show";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(VideoFile(kVideoPkg)); })) << "video not cached";
    Settle();
  }
};

TEST_F(PromoPanel, FreshInstallShowsBothKindsThenARestartOfflineUsesTheCache) {
  FillFromServer();
  game::AppInfoItem* image = SlotOf(game::CreativeType::Image);
  game::AppInfoItem* video = SlotOf(game::CreativeType::Video);
  ASSERT_TRUE(image && video);
  EXPECT_EQ(image->config->PackageName, kImagePkg);
  ASSERT_TRUE(image->Icon->texture);
  EXPECT_EQ(image->Icon->texture->width(), 480);
  EXPECT_TRUE(image->gAds->activeSelf());
  EXPECT_EQ(image->Name->text, "Zombie Sniper");
  ASSERT_TRUE(video->Icon->texture);
  EXPECT_EQ(video->Icon->texture->width(), 320);
  EXPECT_TRUE(WaitFor([&] { return video->videoPlayer->isPlaying(); }));
  EXPECT_EQ(video->videoPlayer->url, "file:///" + VideoFile(kVideoPkg)) << "once cached, it plays from the cache";

  EXPECT_EQ(Slurp(ImageFile(kImagePkg, 11)), Slurp(site() + "/media/zombiesniper.png"));
  EXPECT_EQ(Slurp(VideoFile(kVideoPkg)), Slurp(site() + "/media/towerblast.mp4"));
  EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string("OrvexPromoVersion_") + kImagePkg), 3);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string("OrvexPromoVersion_") + kVideoPkg), 3);
  const std::string stored = eng::PlayerPrefs::GetString("OrvexPromoJsonCache");
  EXPECT_NE(stored.find("Tower Blast"), std::string::npos);

  // Restart with no server and no network: the stored feed, the cached files.
  server->Stop();
  pp.network.SetMode(platform::ReachabilityMode::Offline);
  eng::LogCapture log;
  NewPanel();
  ASSERT_TRUE(WaitFor([&] { return AllPlaying(); }));
  EXPECT_EQ(log.CountContaining("use file from cache"), 1u);
  video = SlotOf(game::CreativeType::Video);
  ASSERT_TRUE(video);
  EXPECT_TRUE(video->videoPlayer->url.starts_with("file:///")) << video->videoPlayer->url;
  ExpectOnlyCacheWrites();
}

TEST_F(PromoPanel, ANewVersionDownloadsAgainAndReplacesTheFiles) {
  FillFromServer();
  // The server now has version 4 with different creatives.
  Replace(site() + "/feed.json", "\"Version\": 3", "\"Version\": 4");
  fs::copy_file(site() + "/media/kaijurace.png", site() + "/media/zombiesniper.png",
                fs::copy_options::overwrite_existing);
  std::string clip = Slurp(site() + "/media/towerblast.mp4");
  clip += std::string(64, '\0');  // trailing bytes a demuxer skips: a different file that still plays
  std::ofstream(site() + "/media/towerblast.mp4", std::ios::binary | std::ios::trunc) << clip;

  NewPanel();
  ASSERT_TRUE(WaitFor([&] { return AllPlaying(); }));
  ASSERT_TRUE(WaitFor([&] { return eng::PlayerPrefs::GetInt(std::string("OrvexPromoVersion_") + kVideoPkg) == 4; }));
  game::promo::WaitForRequests();
  EXPECT_EQ(SlotOf(game::CreativeType::Video)->videoPlayer->url, "file:///" + VideoFile(kVideoPkg))
      << "the new file, once cached";
  EXPECT_EQ(Slurp(ImageFile(kImagePkg, 11)), Slurp(site() + "/media/kaijurace.png"));
  EXPECT_EQ(Slurp(VideoFile(kVideoPkg)), clip);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string("OrvexPromoVersion_") + kImagePkg), 4);
}

TEST_F(PromoPanel, EveryEntryInstalledHidesEverySlot) {
  pp.packages.SetInstalled({"com.pallenor.kaijurace", kImagePkg, kVideoPkg});
  eng::LogCapture log;
  NewPanel();
  ASSERT_TRUE(WaitFor([] { return game::MoreGamePanel::data().has_value(); }));
  Settle();
  EXPECT_EQ(ActiveSlots(), 0);
  EXPECT_EQ(log.CountContaining("more games"), 0u);
}

TEST_F(PromoPanel, ThreeSlotsTwoCandidatesFillTwoAndLeaveTheThirdHidden) {
  NewPanel(3);
  ASSERT_TRUE(WaitFor([&] { return ActiveSlots() == 2; }));
  ASSERT_TRUE(WaitFor([&] {
    return panel->listGames[0]->nowState == State::Playing && panel->listGames[1]->nowState == State::Playing;
  }));
  EXPECT_FALSE(panel->listGames[2]->gameObject()->activeSelf());
  EXPECT_FALSE(panel->listGames[2]->config.has_value());
  EXPECT_NE(panel->listGames[0]->config->PackageName, panel->listGames[1]->config->PackageName);
}

TEST_F(PromoPanel, ReshuffleRunsOnRealTimeOnlyWhileShown) {
  NewPanel(2, 2.f);
  ASSERT_TRUE(WaitFor([&] { return AllPlaying(); }));
  // Hidden across several ticks: nothing is reshuffled, even on showing again.
  panel->gameObject()->SetActive(false);
  engine.RunFrames(5 * 60);
  panel->gameObject()->SetActive(true);
  engine.Frame();
  for (auto& s : panel->listGames) EXPECT_EQ(s->nowState, State::Playing);
  // Shown: the next tick reloads the slots (they start over from None).
  const float slow = 0.f;
  engine.clock().timeScale = slow;  // game time stopped; the timer runs on real time
  bool reloaded = false;
  for (int i = 0; i < 3 * 60 && !reloaded; ++i) {
    engine.Frame();
    for (auto& s : panel->listGames) reloaded |= s->nowState != State::Playing;
  }
  EXPECT_TRUE(reloaded);
  engine.clock().timeScale = 1.f;
}

TEST_F(PromoPanel, ATapOnTheVideoSlotOpensTheTrackedStoreLink) {
  FillFromServer();
  game::AppInfoItem* video = SlotOf(game::CreativeType::Video);
  ASSERT_TRUE(video);
  video->OnOpenButtonClick();
  ASSERT_EQ(opener.urls.size(), 1u);
  EXPECT_EQ(opener.urls[0],
            "market://details?id=com.pallenor.towerblast&c=com.pallenor.monstershooter"
            "&af_adset=EndGame_SceneLevel&af_ad=Video");
}

TEST_F(PromoPanel, AFailedRequestShowsNothingAndKeepsTheStoredFeed) {
  eng::PlayerPrefs::SetString("OrvexPromoJsonCache", R"({"App":[]})");
  server->Stop();
  eng::LogCapture log;
  NewPanel();
  ASSERT_TRUE(WaitFor([&] { return log.CountContaining("more games: the feed request failed") > 0; }));
  Settle();
  EXPECT_EQ(ActiveSlots(), 0);
  EXPECT_FALSE(game::MoreGamePanel::data().has_value());
  EXPECT_EQ(eng::PlayerPrefs::GetString("OrvexPromoJsonCache"), R"({"App":[]})");
  EXPECT_EQ(log.CountContaining("more games: the feed request failed"), 1u);
}

// A looping video is fetched once: the first showing streams it, and once the
// file is cached the loops play from there (the stream was fetched again at
// every loop, and the slot never moved to the cache).
TEST_F(PromoPanel, ALoopingVideoIsFetchedOnceAndLoopsFromTheCache) {
  std::atomic<int> videoRequests{0};
  server->http().set_logger([&](const httplib::Request& req, const httplib::Response&) {
    if (req.path == "/media/towerblast.mp4") ++videoRequests;
  });
  NewPanel();
  ASSERT_TRUE(WaitFor([&] { return AllPlaying(); }));
  game::AppInfoItem* video = SlotOf(game::CreativeType::Video);
  ASSERT_TRUE(video);
  ASSERT_TRUE(WaitFor([&] { return video->videoPlayer->url.starts_with("file:///"); }));
  const int fetched = videoRequests.load();
  // The clip is 3 s long: it loops meanwhile.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4); std::chrono::steady_clock::now() < end;) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(video->videoPlayer->isPlaying());
  EXPECT_EQ(videoRequests.load(), fetched);
}

// A server that sends no byte ranges cannot be streamed from (the clip's
// index is at its end): the slot plays the video from the fetched file.
TEST_F(PromoPanel, AVideoFromAServerWithoutRangesPlaysFromTheFetchedFile) {
  const std::string clip = Slurp(site() + "/media/towerblast.mp4");
  routes["whole.mp4"] = [clip](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("video/mp4", [clip](size_t offset, httplib::DataSink& sink) {
      if (offset < clip.size())
        sink.write(clip.data() + offset, std::min<size_t>(64 * 1024, clip.size() - offset));
      else
        sink.done();
      return true;
    });
  };
  Replace(site() + "/feed.json", "${BASE}/media/towerblast.mp4", "${BASE}/h/whole.mp4");
  NewPanel();
  ASSERT_TRUE(WaitFor([&] { return AllPlaying(); }));
  game::AppInfoItem* video = SlotOf(game::CreativeType::Video);
  ASSERT_TRUE(video);
  EXPECT_TRUE(video->videoPlayer->isPlaying());
  EXPECT_EQ(video->videoPlayer->url, "file:///" + VideoFile(kVideoPkg));
}

// The cache follows the feed: once a feed without a game has been taken,
// that game's creative, its version key and any stray file in the cache
// folders are gone (they used to stay for good), and the rest is kept.
TEST_F(PromoPanel, CreativesOfGamesGoneFromTheFeedAreRemovedAfterTheNextFeed) {
  FillFromServer();
  const std::string stray = fs::path(ImageFile(kImagePkg, 11)).parent_path() / "left-by-a-crash.part";
  std::ofstream(stray) << "x";
  std::ifstream in(site() + "/feed.json");
  nlohmann::json feed = nlohmann::json::parse(in);
  auto& app = feed["App"];
  app.erase(
      std::remove_if(app.begin(), app.end(), [](const nlohmann::json& e) { return e["PackageName"] == kVideoPkg; }),
      app.end());
  std::ofstream(site() + "/feed.json", std::ios::trunc) << feed.dump(2);

  NewPanel();
  ASSERT_TRUE(WaitFor([&] { return game::MoreGamePanel::data().has_value(); }));
  EXPECT_FALSE(fs::exists(VideoFile(kVideoPkg)));
  EXPECT_FALSE(eng::PlayerPrefs::HasKey(std::string("OrvexPromoVersion_") + kVideoPkg));
  EXPECT_FALSE(fs::exists(stray));
  EXPECT_EQ(Slurp(ImageFile(kImagePkg, 11)), Slurp(site() + "/media/zombiesniper.png"));
  EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string("OrvexPromoVersion_") + kImagePkg), 3);
}

}  // namespace
}  // namespace promotest
