#pragma once
// The more-games panel against the development feed server on loopback: a
// copy of the generated sample feed in a temporary folder (tests may edit
// it), a data folder for the cache, the desktop package check, image decoder
// and FFmpeg player, forced-online reachability, preferences in memory and a
// link opener that records what reaches it. Frames are 1/60 s; downloads and
// decoding run on workers, so waits step frames until the result is there.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MemoryPrefs.h"
#include "PromoServer.h"
#include "TempDir.h"
#include "WorkerWait.h"
#include "engine/core/Engine.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/services/promo/PromoCache.h"
#include "game/services/promo/PromoRequests.h"
#include "game/ui/MoreGamePanel.h"
#include "platform/Platform.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopNetworkReachability.h"
#include "platform/desktop/media/DesktopPackageManager.h"
#include "platform/desktop/media/FfmpegVideoPlayer.h"
#include "platform/desktop/media/StbImageDecoder.h"

namespace promotest {

namespace fs = std::filesystem;
using State = game::AppInfoItem::State;

class RecordingOpener : public platform::IUrlOpener {
 public:
  std::vector<std::string> urls;
  bool OpenUrl(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
};

// Installs the promotion's platform pieces into `services` (the caller
// installs the set).
struct PromoPlatform {
  platform::PlatformSettings settings;
  platform::DesktopPackageManager packages;
  platform::StbImageDecoder images;
  platform::FfmpegVideoPlayerFactory videos;
  platform::DesktopNetworkReachability network{platform::ReachabilityMode::Online};
  std::shared_ptr<platform::CurlHttpClient> http = std::make_shared<platform::CurlHttpClient>();
  void Fill(platform::PlatformServices& s, const std::string& dataDir) {
    s.settings = &settings;
    s.packages = &packages;
    s.images = &images;
    s.videos = &videos;
    s.network = &network;
    s.persistentDataPath = dataDir;
    s.http = http;
  }
};

class PromoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(PROMO_SAMPLE_DIR, site(), fs::copy_options::recursive);
    fs::create_directories(data());
    server = std::make_unique<promo_server::PromoServer>(site());
    server->http().Get(R"(/h/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
      auto it = routes.find(req.matches[1]);
      if (it == routes.end()) {
        res.status = 404;
        return;
      }
      it->second(req, res);
    });
    ASSERT_GT(server->Start(), 0);
    pp.settings.app.applicationId = "com.pallenor.monstershooter";
    pp.settings.promo.endpoint = server->base() + "/api/cross_promotion";
    pp.settings.promo.timeoutSeconds = 1.5;
    pp.settings.promo.creativeMaxBytes = 256 * 1024;
    pp.Fill(services, data());
    services.urlOpener = &opener;
    services.opensMarketLinks = true;
    platform::Platform::Install(services);
    prefs.emplace();
    engine.SetBuildList({{"main", [](eng::Scene&) { return true; }}});
    engine.LoadSceneImmediate(0);
    game::MoreGamePanel::data().reset();
  }

  void TearDown() override {
    game::promo::WaitForRequests();
    if (canvas) eng::DestroyImmediate(canvas->gameObject());
    {
      std::lock_guard<std::mutex> lock(holdMutex);
      released = true;
    }
    holdCv.notify_all();
    server->Stop();
    game::MoreGamePanel::data().reset();
    platform::Platform::Uninstall();
    prefs.reset();
  }

  std::string site() const { return tmp / "site"; }
  std::string data() const { return tmp / "data"; }
  std::string ImageFile(const std::string& package, int id) const {
    game::PromotionConfig c;
    c.PackageName = package;
    c.Id = id;
    return game::promo::ImagePath(data(), c);
  }
  std::string VideoFile(const std::string& package) const {
    game::PromotionConfig c;
    c.PackageName = package;
    return game::promo::VideoPath(data(), c);
  }

  // A feed of the given entries (JSON objects), served at /h/<name>.
  void ServeFeed(const std::string& name, const std::vector<std::string>& entries) {
    std::string feed = R"({"PackageName":"com.pallenor.monstershooter","App":[)";
    for (size_t i = 0; i < entries.size(); ++i) feed += (i ? "," : "") + entries[i];
    feed += "]}";
    routes[name] = [feed](const httplib::Request&, httplib::Response& res) {
      res.set_content(feed, "application/json");
    };
  }
  // A handler that takes the request and answers only when the test ends,
  // long after the client has given up on it.
  std::function<void(const httplib::Request&, httplib::Response&)> Held(std::string body, std::string type) {
    return [this, body, type](const httplib::Request&, httplib::Response& res) {
      ++heldRequests;
      std::unique_lock<std::mutex> lock(holdMutex);
      holdCv.wait(lock, [&] { return released; });
      --heldRequests;
      res.set_content(body, type);
    };
  }
  void UseEndpoint(const std::string& path) { pp.settings.promo.endpoint = server->base() + path; }

  // A fresh panel (as after a restart of the game: the process's feed is
  // forgotten), `slots` wide, on a canvas of its own.
  game::MoreGamePanel* NewPanel(int slots = 2, float reshuffleSeconds = 600.f) {
    if (canvas) eng::DestroyImmediate(canvas->gameObject());
    game::MoreGamePanel::data().reset();
    canvas = eng::ui::NewUiObject("Canvas");
    canvas->gameObject()->AddComponent<eng::ui::Canvas>();
    panel = game::MoreGamePanel::Build(canvas, {0, 200}, {1000, 230}, slots);
    panel->timeToLoadPromo = reshuffleSeconds;
    return panel;
  }

  // Frames until `done` holds; a failure naming `what` when it never does.
  bool WaitFor(const std::function<bool()>& done, const std::string& what = "the panel") {
    return support::StepUntil(
        done, [&] { Frame(); }, what);
  }
  // Every request finished and its result taken up by the panel's frames.
  void Settle() {
    game::promo::WaitForRequests();
    engine.RunFrames(30);
  }
  void Frame() {
    engine.Frame();
    if (heldRequests > 0) ++framesWhileHeld;
  }
  bool AllPlaying() const {
    for (auto& s : panel->listGames)
      if (!s || s->nowState != State::Playing) return false;
    return true;
  }
  int ActiveSlots() const {
    int n = 0;
    for (auto& s : panel->listGames) n += s && s->gameObject()->activeSelf();
    return n;
  }
  game::AppInfoItem* SlotOf(game::CreativeType type) const {
    for (auto& s : panel->listGames)
      if (s && s->config && s->config->Type == type) return s.get();
    return nullptr;
  }

  // Every file the run wrote is in the served folder or a cache folder, and
  // no half-written creative is left.
  void ExpectOnlyCacheWrites() const {
    const fs::path image = fs::path(data()) / "AppPromotion/Image", video = fs::path(data()) / "AppPromotion/Video";
    for (const auto& e : fs::recursive_directory_iterator(tmp.path)) {
      if (!e.is_regular_file()) continue;
      const fs::path p = e.path();
      const bool inSite = p.string().starts_with(site() + "/");
      const bool inCache = p.parent_path() == image || p.parent_path() == video;
      EXPECT_TRUE(inSite || inCache) << "written outside the cache: " << p;
      EXPECT_NE(p.extension(), ".part") << p;
    }
  }
  void ExpectOnlyStoreLinksOpened() const {
    for (const std::string& u : opener.urls) EXPECT_TRUE(u.starts_with("https://") || u.starts_with("market://")) << u;
  }

  TempDir tmp;
  std::unique_ptr<promo_server::PromoServer> server;
  std::map<std::string, std::function<void(const httplib::Request&, httplib::Response&)>> routes;
  PromoPlatform pp;
  platform::PlatformServices services;
  std::optional<support::MemoryPrefs> prefs;
  eng::Engine engine;
  RecordingOpener opener;
  eng::ui::RectTransform* canvas = nullptr;
  game::MoreGamePanel* panel = nullptr;
  // Requests a handler of the test holds unanswered, and the frames that ran
  // meanwhile: a frame loop that waited on the network runs none.
  std::atomic<int> heldRequests{0};
  int framesWhileHeld = 0;
  std::mutex holdMutex;
  std::condition_variable holdCv;
  bool released = false;
};

}  // namespace promotest
