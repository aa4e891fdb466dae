// promo_server: serves a more-games feed and its creatives on the loopback
// address for the game's panel (see the README).
//
//   promo_server [--folder DIR] [--port N]
//
// DIR defaults to the sample the build generates; N defaults to 2688, the
// port of the game's default feed endpoint.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "PromoServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::string folder = PROMO_SAMPLE_DIR;
  int port = 2688;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--folder" && i + 1 < argc) {
      folder = argv[++i];
    } else if (a == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: promo_server [--folder DIR] [--port N]\n");
      return 2;
    }
  }
  promo_server::PromoServer server(folder);
  if (server.Start(port) < 0) {
    std::fprintf(stderr, "promo_server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("promo_server: serving %s at %s/api/cross_promotion\n", folder.c_str(), server.base().c_str());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}
