// The promo workers at shut-down: StopRequests does not wait on a server that
// never answers, and no request reaches the decoder it was given once the
// run has stopped them (the decoder goes with the platform right after).
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "game/services/promo/PromoRequests.h"
#include "platform/Platform.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/media/ImageDecoder.h"

namespace promotest {
namespace {

using namespace std::chrono_literals;

// A decoder that counts its calls into a counter that outlives it.
class CountingDecoder final : public platform::IImageDecoder {
 public:
  explicit CountingDecoder(std::atomic<int>& calls) : calls_(calls) {}
  bool Decode(std::string_view, eng::gfx::Image& out, std::string*) const override {
    ++calls_;
    out.Reset(1, 1);
    return true;
  }

 private:
  std::atomic<int>& calls_;
};

// The platform's HTTP client, installed for the test.
struct InstalledHttp {
  platform::PlatformServices services;
  InstalledHttp() {
    services.http = std::make_shared<platform::CurlHttpClient>();
    platform::Platform::Install(services);
  }
  ~InstalledHttp() { platform::Platform::Uninstall(); }
};

// A loopback server whose /held answer waits until the test lets it go.
struct HeldServer {
  httplib::Server http;
  std::thread thread;
  int port = 0;
  std::atomic<bool> arrived{false}, release{false}, answered{false};
  std::string body;

  HeldServer() {
    http.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      arrived = true;
      for (int i = 0; i < 3000 && !release; ++i) std::this_thread::sleep_for(10ms);
      res.set_content(body, "application/octet-stream");
      answered = true;
    });
    http.Get("/feed", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "text/plain"); });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
  }
  ~HeldServer() {
    release = true;
    http.stop();
    thread.join();
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  template <class F>
  static bool Within(std::chrono::milliseconds limit, F&& done) {
    for (auto end = std::chrono::steady_clock::now() + limit; !done();) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
};

// An image still arriving when the run ends: it is never decoded (the old
// pool decoded it with the freed decoder), and the pool works again after.
TEST(PromoRequests, AnImageArrivingAfterTheStopIsNeverDecoded) {
  InstalledHttp http;
  HeldServer server;
  // A PNG signature is all the kind check looks at; the decoder is a stand-in.
  server.body = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0');
  std::atomic<int> calls{0};
  auto decoder = std::make_unique<CountingDecoder>(calls);
  auto job = game::promo::FetchCreative(server.Url("/held"), game::CreativeType::Image, {5, 1 << 20}, decoder.get());
  ASSERT_TRUE(HeldServer::Within(5000ms, [&] { return server.arrived.load(); }));
  game::promo::StopRequests();
  decoder.reset();
  server.release = true;
  ASSERT_TRUE(HeldServer::Within(5000ms, [&] { return server.answered.load(); }));
  std::this_thread::sleep_for(300ms);  // time for a worker that would still decode
  EXPECT_EQ(calls.load(), 0);

  auto feed = game::promo::FetchText(server.Url("/feed"), {5, 1 << 20});
  game::promo::WaitForRequests();
  ASSERT_TRUE(feed->done.load());
  EXPECT_TRUE(feed->ok) << feed->error;
  EXPECT_EQ(feed->bytes, "{}");
}

// A server that accepts and never answers, with a two-minute time-out: the
// stop returns while the transfer is still held (it used to wait it out).
TEST(PromoRequests, StopDoesNotWaitForAServerThatNeverAnswers) {
  InstalledHttp http;
  HeldServer server;
  auto job = game::promo::FetchCreative(server.Url("/held"), game::CreativeType::Video, {120, 1 << 20}, nullptr);
  ASSERT_TRUE(HeldServer::Within(5000ms, [&] { return server.arrived.load(); }));
  game::promo::StopRequests();
  EXPECT_FALSE(server.answered.load()) << "the stop waited for the answer";
}

}  // namespace
}  // namespace promotest
