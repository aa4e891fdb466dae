// The FFmpeg player on the sample creatives: sources it must play and the
// reason it gives for one it cannot.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/desktop/media/FfmpegVideoPlayer.h"

namespace promotest {
namespace {

using namespace std::chrono_literals;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Prepares `url`; true once the first picture is in, false on an error
// (`error` says why) or after 10 s.
bool Prepares(platform::IVideoPlayer& p, const std::string& url, std::string& error) {
  p.Prepare(url);
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
    p.Update();
    if (p.IsPrepared()) return true;
    if (!(error = p.Error()).empty()) return false;
    std::this_thread::sleep_for(5ms);
  }
  error = "timed out";
  return false;
}

// A server that answers every request with the whole file and never a range
// (no Accept-Ranges, no Content-Length: streamed in chunks).
struct NoRangeServer {
  httplib::Server http;
  std::thread thread;
  int port = 0;
  std::string body;
  explicit NoRangeServer(std::string bytes) : body(std::move(bytes)) {
    http.Get("/v.mp4", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("video/mp4", [this](size_t offset, httplib::DataSink& sink) {
        if (offset < body.size()) {
          const size_t n = std::min<size_t>(64 * 1024, body.size() - offset);
          sink.write(body.data() + offset, n);
        } else {
          sink.done();
        }
        return true;
      });
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
  }
  ~NoRangeServer() {
    http.stop();
    thread.join();
  }
};

TEST(PromoVideo, AOneFrameVideoPlaysAsAStill) {
  platform::FfmpegVideoPlayerFactory factory;
  auto player = factory.Create();
  std::string error;
  ASSERT_TRUE(Prepares(*player, "file://" PROMO_SAMPLE_DIR "/media/still.mp4", error)) << error;
  EXPECT_EQ(player->Texture()->width(), 320);
  player->Play();
  for (int i = 0; i < 50; ++i) {
    player->Update();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(player->Error(), "") << "looping a single picture is no fault";
}

TEST(PromoVideo, AServerWithoutRangesPlaysOrSaysSo) {
  NoRangeServer server(Slurp(PROMO_SAMPLE_DIR "/media/towerblast.mp4"));
  platform::FfmpegVideoPlayerFactory factory;
  auto player = factory.Create();
  std::string error;
  const bool played = Prepares(*player, "http://127.0.0.1:" + std::to_string(server.port) + "/v.mp4", error);
  EXPECT_TRUE(played || error.find("seek") != std::string::npos) << error;
  EXPECT_EQ(error.find("picture size"), std::string::npos) << error;
}

}  // namespace
}  // namespace promotest
